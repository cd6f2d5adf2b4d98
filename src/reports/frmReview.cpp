// The Review / Print window.
#include "frmReview.h"

#include "gui/msgbox.h"
#include "gui/pointer.h"
#include "gui/recordlistmodel.h"
#include "kit/look.h"
#include "kit/modGlobal.h"
#include "kit/windowkit.h"
#include "platform/error.h"
#include "reportflows.h"
#include "travel/travellog.h"
#include "trips/tripform.h"
#include "trips/triplist.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>

using gui::MsgBox;
using gui::Pointer;
using gui::setWindowPointer;
using kit::setTwipsGeometry;
namespace col = trips::col;

namespace {

constexpr int kWidth = 11415, kHeight = 8400;
constexpr int kCaptionTop = 6000, kValueTop = 6480, kRowHeight = 375;
constexpr int kButtonsTop = 7680;

QPointer<frmReview> g_frmReview;

// The six captions and the values under them: the list column each value comes from.
struct Slot {
    const char* caption;
    const char* text;
    int left, width;
    int column;
};
const Slot kSlots[6] = {
    {"Label20", "CONTROL", 120, 1335, col::TripID},           {"Label18", "DATE", 1560, 1215, col::StartDate},
    {"Label16", "DESTINATION", 2880, 4095, col::Destination}, {"Label14", "MILES", 7080, 1095, col::TotalMiles},
    {"Label12", "EXPENSES", 8280, 1455, col::TotalExpense},   {"Label10", "TOTAL", 9840, 1455, col::GrandTotal},
};
constexpr int kDestinationSlot = 2;

QLabel* blueLabel(QWidget* window, const QString& name)
{
    auto* label = new QLabel(window);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);  // values as stored, never read as markup
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, look::darkBlue());
    label->setPalette(palette);
    return label;
}

}  // namespace

frmReview* frmReview::Open()
{
    if (!g_frmReview)
        g_frmReview = new frmReview;
    return g_frmReview;
}

frmReview::frmReview(QWidget* parent) : QWidget(parent)
{
    kit::setUpWindow(this, "frmReview", kWidth, kHeight, 11.25);
    // Maximized, the list shows more of its 33 columns.
    kit::allowMaximize(this);
    m_lblHeader = kit::makeHeader(this, 11175);
    m_lvTrips = new QTreeView(this);
    m_lvTrips->setObjectName(QStringLiteral("lvTrips"));
    m_lvTrips->setFont(look::arial(9));
    m_lvTrips->setToolTip(QStringLiteral(" Select the Trip record you want to update  "));
    m_trips = new gui::RecordListModel(trips::TripListColumns(true), QStringLiteral("TripID"), this);
    gui::setupListView(m_lvTrips, m_trips);
    setTwipsGeometry(m_lvTrips, 120, 720, 11175, 5055);
    trips::AddTripFinder(m_lvTrips, m_trips);
    // A click anywhere in the list counts, also below the last row.
    m_lvTrips->viewport()->installEventFilter(this);
    // The highlighted row is the picked trip, however it was highlighted: a click, the arrow,
    // Home, End and page keys, or the find box. Enter or a double click reviews it.
    connect(m_lvTrips->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    showPicked(current.row());
            });
    connect(m_lvTrips, &QAbstractItemView::activated, this, [this] {
        lvTrips_Click();
        cmdReview_Click();
    });
    buildValueStrip();
    auto* review = kit::makeButton(this, "cmdReview", QStringLiteral("Re&view"), 2520, kButtonsTop);
    auto* clear = kit::makeButton(this, "cmdClear", QStringLiteral("&Clear"), 4920, kButtonsTop);
    auto* exit = kit::makeButton(this, "cmdExit", QStringLiteral("e&Xit"), 7320, kButtonsTop);
    for (QPushButton* button : {review, clear, exit})
        button->resize(platform::twipsToPixels(1575), button->height());
    connect(review, &QPushButton::clicked, this, &frmReview::cmdReview_Click);
    connect(clear, &QPushButton::clicked, this, &frmReview::cmdClear_Click);
    connect(exit, &QPushButton::clicked, this, &frmReview::cmdExit_Click);
    connect(trips::TripRowsOf(m_trips), &trips::TripRows::followed, this, [this] { followTripChanges(); });
    kit::letListGrow(this, m_lvTrips);
    Form_Load();
}

frmReview::~frmReview() = default;

void frmReview::buildValueStrip()
{
    for (int i = 0; i < 6; ++i) {
        const Slot& slot = kSlots[i];
        QLabel* caption = blueLabel(this, QString::fromLatin1(slot.caption));
        caption->setText(QString::fromLatin1(slot.text));
        caption->setAlignment(Qt::AlignCenter);
        setTwipsGeometry(caption, slot.left, kCaptionTop, slot.width, kRowHeight);
        QLabel* value = blueLabel(this, QStringLiteral("lblData_%1").arg(i));
        const bool destination = i == kDestinationSlot;
        value->setAlignment(destination ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignHCenter | Qt::AlignTop);
        value->setWordWrap(destination);
        setTwipsGeometry(value, slot.left, kValueTop, slot.width, destination ? 975 : kRowHeight);
        m_lblData[size_t(i)] = value;
    }
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(2);
    setTwipsGeometry(line, 120, 6360 - 15, 11160, 30);
}

void frmReview::Form_Load()
{
    try {
        travelLog().renew();
        setWindowPointer(this, Pointer::Hourglass);
        setWindowIcon(look::loadIcon(QStringLiteral("images/mossferry.ico")));
        setWindowTitle(QStringLiteral("Review Trip Records    ") + look::titleWithVersion());
        m_lblHeader->setText(QStringLiteral("REVIEW / PRINT  TRAVEL  REPORTS"));
        setWindowPointer(this, Pointer::Arrow);
        trips::ShowTripList(this, m_trips);
    } catch (const std::exception& e) {
        setWindowPointer(this, Pointer::Arrow);
        MsgBox(kit::errorText(QStringLiteral("ERROR: "), e, QStringLiteral("   ")));
    }
}

bool frmReview::eventFilter(QObject* watched, QEvent* event)
{
    // A click below the last row picks nothing, and says nothing.
    if (watched == m_lvTrips->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        m_lvTrips->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid())
        lvTrips_Click();
    return QWidget::eventFilter(watched, event);
}

void frmReview::lvTrips_Click()
{
    setWindowPointer(this, Pointer::Hourglass);
    try {
        // The highlighted row, also when a menu opened and closed over the list took its selection.
        const QModelIndex current = m_lvTrips->currentIndex();
        if (!current.isValid())
            throw platform::Error(platform::err::ObjectNotSet);
        showPicked(current.row());
    } catch (const std::exception& e) {
        setWindowPointer(this, Pointer::Arrow);
        trips::ReportListError(QStringLiteral("LoadTrips Click Error "), e);
    }
    setWindowPointer(this, Pointer::Arrow);
}

void frmReview::showPicked(int row)
{
    for (int i = 0; i < 6; ++i)
        m_lblData[size_t(i)]->setText(m_trips->text(row, kSlots[i].column));
}

void frmReview::followTripChanges()
{
    const QString picked = m_lblData[0]->text();
    if (picked.isEmpty())
        return;
    if (const int row = m_trips->rowOfKey(picked); row >= 0)
        showPicked(row);
    else if (!m_trips->hasKey(picked))
        for (QLabel* value : m_lblData)
            value->clear();  // the focus stays in the window the owner works in
}

void frmReview::cmdReview_Click()
{
    setWindowPointer(this, Pointer::Arrow);
    if (m_lblData[0]->text().isEmpty()) {
        MsgBox(QStringLiteral("Please select a record to review. "), QMessageBox::Warning);
        return;
    }
    // The arrow keys move the highlight without a click: the trip printed is the one highlighted,
    // and the strip shows it first.
    const QModelIndexList highlighted = m_lvTrips->selectionModel()->selectedRows();
    if (!highlighted.isEmpty())
        showPicked(highlighted.first().row());
    QString tripID = m_lblData[0]->text();  // a copy: the label keeps its text
    OpenTripReport(this, tripID);
}

void frmReview::cmdClear_Click()
{
    // The selection in the list stays; an empty CONTROL value alone means nothing is picked.
    for (QLabel* value : m_lblData)
        value->clear();
    m_lvTrips->setFocus();
}

void frmReview::cmdExit_Click()
{
    QCoreApplication::processEvents();
    kit::closeWindow(this);
}
