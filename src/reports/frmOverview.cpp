// The overview window.
#include "frmOverview.h"
#include "exportfile.h"
#include "exportfolder.h"

#include "dataReport.h"
#include "gui/msgbox.h"
#include "gui/pointer.h"
#include "kit/host.h"
#include "kit/windowkit.h"
#include "overviewchart.h"
#include "platform/appinfo.h"
#include "platform/error.h"
#include "reportprint.h"
#include "travel/travellog.h"

#include <QChart>
#include <QChartView>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>

namespace {

QPointer<frmOverview> g_open;
constexpr int kChartHeight = 280;

QChartView* chartView(const char* name, QWidget* parent)
{
    auto* view = new QChartView(parent);
    view->setObjectName(QLatin1String(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(kChartHeight);
    return view;
}

// A chart view owns the chart it shows; the previous one goes when it is replaced. The view
// takes the new chart's minimum size, which the view on its own only ever lets grow.
void replaceChart(QChartView* view, QChart* chart)
{
    view->setMinimumSize(chart->minimumSize().toSize().expandedTo(QSize(0, kChartHeight)));
    QChart* previous = view->chart();
    view->setChart(chart);
    delete previous;
}

}  // namespace

int LatestTripYear()
{
    ReportDataSource source;
    // Ordered by the start-day index, so only its last entry is read.
    const auto rows = source.run(
        QStringLiteral("SELECT substr(StartDate, 1, 10) FROM tblTrips ORDER BY substr(StartDate, 1, 10) DESC LIMIT 1"));
    const QString latest = rows->recordCount() ? rows->value(0, 0).toString() : QString();
    const int year = latest.left(4).toInt();
    return year > 0 ? year : QDate::currentDate().year();
}

frmOverview::frmOverview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOverview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Overview    %1  %2").arg(platform::appTitle(), platform::appVersion()));
    const QString icon = platform::programFolder() + QStringLiteral("/images/mossferry.ico");
    if (QFile::exists(icon))
        setWindowIcon(QIcon(icon));

    auto* yearLabel = new QLabel(QStringLiteral("&Year:"), this);
    m_year = new QSpinBox(this);
    m_year->setObjectName(QStringLiteral("spnYear"));
    m_year->setRange(1900, 9999);
    m_year->setKeyboardTracking(false);
    m_year->setToolTip(QStringLiteral("The year whose trips the overview shows, by their start date"));
    yearLabel->setBuddy(m_year);
    m_trips = new QLabel(this);
    m_trips->setObjectName(QStringLiteral("lblTrips"));
    auto* exportPdf = new QPushButton(QStringLiteral("&Export PDF"), this);
    exportPdf->setObjectName(QStringLiteral("cmdExportPdf"));
    exportPdf->setToolTip(QStringLiteral("Save the charts and the table as a PDF file"));
    auto* exit = new QPushButton(QStringLiteral("e&Xit"), this);
    exit->setObjectName(QStringLiteral("cmdExit"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(yearLabel);
    bar->addWidget(m_year);
    bar->addSpacing(16);
    bar->addWidget(m_trips);
    bar->addStretch();
    bar->addWidget(exportPdf);
    bar->addWidget(exit);

    m_months = chartView("chvMonths", this);
    // The traveller chart grows with its names and amounts and scrolls when the window is smaller.
    m_travellersArea = new QScrollArea(this);
    m_travellersArea->setObjectName(QStringLiteral("scrTravellers"));
    m_travellersArea->setWidgetResizable(true);
    m_travellersArea->setFrameShape(QFrame::NoFrame);
    m_travellersArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_travellers = chartView("chvTravellers", m_travellersArea);
    m_travellersArea->setWidget(m_travellers);
    auto* charts = new QSplitter(Qt::Horizontal, this);
    charts->addWidget(m_months);
    charts->addWidget(m_travellersArea);
    charts->setStretchFactor(0, 3);
    charts->setStretchFactor(1, 2);
    // Both charts show their texts whole. Where the window cannot hold the two side by side (a
    // small screen, a long currency), the row scrolls sideways rather than the window growing
    // past the frame.
    m_chartRow = new QScrollArea(this);
    m_chartRow->setObjectName(QStringLiteral("scrCharts"));
    m_chartRow->setWidgetResizable(true);
    m_chartRow->setFrameShape(QFrame::NoFrame);
    m_chartRow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chartRow->setWidget(charts);
    m_chartRow->setMinimumHeight(kChartHeight +
                                 m_chartRow->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_chartRow));

    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tblOverview"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_chartRow, 3);
    layout->addWidget(m_table, 2);

    connect(m_year, &QSpinBox::valueChanged, this, &frmOverview::spnYear_Changed);
    connect(exportPdf, &QPushButton::clicked, this, &frmOverview::cmdExportPdf_Click);
    connect(exit, &QPushButton::clicked, this, &frmOverview::cmdExit_Click);
    kit::closeOnEscape(this, [this] { cmdExit_Click(); });
    travelLog().followTrips(this, [this](const QObject*, const TripChange& change) { followTripChanges(change); });
    resize(1150, 820);
}

frmOverview* frmOverview::Open()
{
    if (g_open) {
        kit::addChild(g_open);
        return g_open;
    }
    auto* window = new frmOverview;
    g_open = window;
    window->Form_Load();
    return window;
}

void frmOverview::Form_Load()
{
    gui::setWindowPointer(this, gui::Pointer::Hourglass);
    try {
        showYear(LatestTripYear());
        // As wide as the two charts need, so that they show side by side where the frame has the
        // room; the frame fits the window into the room it has.
        const QMargins margins = layout()->contentsMargins();
        resize(std::max(width(), m_chartRow->widget()->minimumSizeHint().width() + margins.left() + margins.right()),
               height());
    } catch (const platform::Error& e) {
        gui::setWindowPointer(this, gui::Pointer::Arrow);
        gui::MsgBox(QStringLiteral("ERROR: %1   %2").arg(e.number()).arg(e.description()));
    }
    gui::setWindowPointer(this, gui::Pointer::Arrow);
}

void frmOverview::showYear(int year)
{
    report::OverviewTrips shares;
    m_data = report::LoadOverview(year, &shares);
    m_shares = std::move(shares);
    {
        const QSignalBlocker quiet(m_year);
        m_year->setValue(year);
    }
    showFigures();
}

void frmOverview::showFigures()
{
    const int year = m_data.year;
    m_trips->setText(m_data.trips == 1 ? QStringLiteral("1 trip in %1").arg(year)
                                       : QStringLiteral("%1 trips in %2").arg(m_data.trips).arg(year));
    replaceChart(m_months, report::buildMonthChart(m_data));
    replaceChart(m_travellers, report::buildTravellerChart(m_data));
    // Across, the pane is as wide as the chart needs; only a tall chart scrolls.
    m_travellersArea->setMinimumWidth(
        m_travellers->minimumWidth() +
        m_travellersArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_travellersArea));
    fillTable();
}

void frmOverview::fillTable()
{
    const QStringList columns = report::overviewColumnHeadings();
    const QStringList rows = report::overviewRowHeadings();
    m_table->clear();
    m_table->setColumnCount(columns.size());
    m_table->setRowCount(rows.size());
    m_table->setHorizontalHeaderLabels(columns);
    m_table->setVerticalHeaderLabels(rows);
    QFont bold = m_table->font();
    bold.setBold(true);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            auto* item = new QTableWidgetItem(report::overviewCell(m_data, r, c));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (r == rows.size() - 1 || c == columns.size() - 1)
                item->setFont(bold);
            m_table->setItem(r, c, item);
        }
    }
    // The columns share the width, but none is narrower than its widest figure: a wide table
    // scrolls rather than cut a figure short.
    const QFontMetrics metrics(bold);
    int widest = 0;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns.size(); ++c)
            widest = std::max(widest, metrics.horizontalAdvance(m_table->item(r, c)->text()));
    const int margins = 2 * (m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1) + 8;
    m_table->horizontalHeader()->setMinimumSectionSize(widest + margins);
}

void frmOverview::exportPdf(const QString& file) const
{
    report::writeOverviewPdf(m_data, file);
}

void frmOverview::spnYear_Changed(int year)
{
    gui::setWindowPointer(this, gui::Pointer::Hourglass);
    try {
        showYear(year);
    } catch (const platform::Error& e) {
        gui::setWindowPointer(this, gui::Pointer::Arrow);
        gui::MsgBox(QStringLiteral("ERROR: %1   %2").arg(e.number()).arg(e.description()));
    }
    gui::setWindowPointer(this, gui::Pointer::Arrow);
}

void frmOverview::followTripChanges(const TripChange& change)
{
    try {
        if (change.kind == TripChange::Several) {
            showYear(m_year->value());
        } else if (report::followTrip(m_data, m_shares, change.tripID)) {
            showFigures();  // a trip of another year leaves the charts as they are
        }
    } catch (const platform::Error&) {
        // unreadable just now: the figures shown stay until the year is chosen again
    }
}

void frmOverview::cmdExportPdf_Click()
{
    try {
        const QString file = report::askPdfFile(this, report::overviewFileTitle(m_data.year));
        if (file.isEmpty())
            return;
        exportPdf(file);
        report::showExported(QStringLiteral("The overview was"), file);
    } catch (const platform::Error& e) {
        // A file that cannot be written is the user's to mend: said as an export error.
        if (e.number() == platform::err::PathFileAccess)
            report::showExportError(e);
        else
            ShowReportError(e);
    }
}

void frmOverview::cmdExit_Click()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}
