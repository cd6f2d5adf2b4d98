// Report instances and their start-up settings, each with the layout it prints.
#include "reportobjects.h"

#include "dataReport.h"
#include "exportfolder.h"
#include "frmReportPreview.h"
#include "gui/msgbox.h"
#include "periodbar.h"
#include "platform/appinfo.h"
#include "platform/error.h"
#include "platform/recordset.h"
#include "receiptpages.h"
#include "reportprint.h"
#include "rptTripReport.h"
#include "rptTrips.h"
#include "rptUserTrips.h"

#include <QCheckBox>
#include <QHBoxLayout>

#include <map>

namespace {

// Keeps one ReportObject for each ReportId in a map and ties it to the commands of dataReport().
// The constructor takes a layout and lays the id's settings over it; executeCommand opens the set,
// and Show then reads it through boundFeed or boundRecords into the preview window. The record
// sets and filters live in dataReport(), not in the instance, so an instance can be released and
// made again over the same set. Run the command before Show, or the pages come from an empty feed.
struct Settings {
    const char* name;
    const char* caption;  // after the program title
    int width;            // report width, twips
    QPageLayout::Orientation orientation;
    QSize window;  // twips
    report::Definition (*layout)();
};

// The three settings are built on the first call and last until the program ends, so the returned
// reference stays valid. An id other than the two summaries gets the trip report's.
const Settings& settingsOf(ReportId id)
{
    static const Settings trip{"rptTripReport",       "  -  Travel Expense Report", 10620,
                               QPageLayout::Portrait, QSize(12000, 10000),          &rptTripReportLayout};
    static const Settings trips{
        "rptTrips", "  -  Trip  Report  Summary", 14500, QPageLayout::Landscape, QSize(16000, 10000), &rptTripsLayout};
    static const Settings users{
        "rptUserTrips",     "  -  Travel  Summary  BY  Roadfarer", 14500, QPageLayout::Landscape, QSize(16000, 10000),
        &rptUserTripsLayout};
    switch (id) {
    case ReportId::Trips:
        return trips;
    case ReportId::UserTrips:
        return users;
    default:
        return trip;
    }
}

// Once the receipt pages are made: which receipts could not be drawn and why, as their pages say.
void sayUndrawnReceipts(const report::PagedReport& shown)
{
    // Only a ReceiptReport carries problems; for a summary or a trip shown without receipts the
    // cast gives null and nothing is said.
    const auto* withReceipts = dynamic_cast<const report::ReceiptReport*>(&shown);
    const QStringList problems = withReceipts ? withReceipts->problems() : QStringList();
    if (problems.isEmpty())
        return;
    // With 2 problems among 5 receipts the text begins "2 of the trip's 5 receipts". The problem
    // texts are filled in last, so a "%1" inside one is not taken for a placeholder.
    const QString text = problems.size() == 1
                             ? problems.front() + QLatin1Char('.')
                             : QStringLiteral("%1 of the trip's %2 receipts could not be drawn:\n\n%3.")
                                   .arg(problems.size())
                                   .arg(withReceipts->receiptCount())
                                   .arg(problems.join(QStringLiteral(".\n")));
    gui::MsgBox(text, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton,
                QStringLiteral("Receipts Not Drawn"));
}

std::map<ReportId, std::unique_ptr<ReportObject>>& instances()
{
    static std::map<ReportId, std::unique_ptr<ReportObject>> map;
    return map;
}

}  // namespace

ReportObject::ReportObject(ReportId id) : m_id(id)
{
    const Settings& s = settingsOf(id);
    // Tested before the call below, which would otherwise go through a null function pointer.
    if (!s.layout)
        throw platform::Error(platform::err::InvalidProcedureCall,
                              QStringLiteral("The report %1 is not available yet.").arg(QLatin1String(s.name)));
    m_definition = s.layout();
    // The start-up settings win over whatever the layout carries.
    m_definition.name = QLatin1String(s.name);
    m_definition.width = s.width;
    m_definition.orientation = s.orientation;
    m_definition.margins = reportMargins();
}

ReportObject::~ReportObject()
{
    Unload();
}

QString ReportObject::name() const
{
    return QLatin1String(settingsOf(m_id).name);
}

QString ReportObject::caption() const
{
    return platform::appTitle() + QLatin1String(settingsOf(m_id).caption);
}

QSize ReportObject::windowTwips() const
{
    return settingsOf(m_id).window;
}

std::unique_ptr<report::PagedReport> ReportObject::paged(const report::PageSetup& setup) const
{
    const report::TripFilter filter = boundFilter(m_id);
    const report::Definition definition =
        filter.isEmpty() ? m_definition : withChoiceCaption(m_definition, filter.caption(setup.locale));
    // Only what the caller left empty is filled in, so a currency in setup wins. An empty PDF
    // title replaces the whole pdf entry, its author included.
    report::PageSetup inCurrency = setup;
    if (inCurrency.currency.isEmpty())
        inCurrency.currency = dataReport().ownerCurrency();
    // A PDF of it names itself as the program offers to name its file, and its owner as author.
    if (inCurrency.pdf.title.isEmpty())
        inCurrency.pdf = {report::datedTitle(fileTitle(), setup.today), dataReport().ownerName()};
    return std::make_unique<report::StreamedReport>(definition, boundFeed(m_id), inCurrency);
}

report::Document ReportObject::render(const report::PageSetup& setup) const
{
    return report::collectPages(*paged(setup));
}

report::Definition ReportObject::withChoiceCaption(const report::Definition& definition, const QString& caption) const
{
    // Between the page numbers and the date, under the title, where both summaries have room.
    report::Definition chosen = definition;
    // For Trips the 7200 wide box is centred at 3600 + 7200 / 2 = 7200, close to the middle (7250)
    // of the 14500 wide report.
    const int left = m_id == ReportId::Trips ? 3600 : 1800;
    chosen.band(report::BandKind::PageHeader)
        .add(report::text(576, left, 7200, 285, caption).aligned(Qt::AlignHCenter).in(report::arial(8.25, true)));
    return chosen;
}

void ReportObject::Show()
{
    // The bar or check box is added once, together with the window; later calls keep both and only
    // swap the report. This has to come before shownReport, which reads the check box.
    if (!m_window) {
        m_window = frmReportPreview::open(*this);
        if (m_id != ReportId::TripReport)
            addPeriodBar();
        else
            addReceiptsChoice();
    }
    m_window->setFileTitle(fileTitle());
    const std::shared_ptr<report::PagedReport> shown = shownReport();
    m_window->setReport(shown);
    // Comes after setReport, so the window already has its pages when the message box opens.
    sayUndrawnReceipts(*shown);
    if (m_bar)
        m_bar->setTripCount(tripCount());
}

QString ReportObject::fileTitle() const
{
    if (m_id == ReportId::TripReport) {
        const std::shared_ptr<platform::Recordset> records = boundRecords(m_id);
        // A missing or closed set gives -1, which ends the test below before records is
        // dereferenced. A set without the column or without rows also yields plain "Trip".
        const int column = records && records->isOpen() ? records->columnIndex(QStringLiteral("TripID")) : -1;
        if (column < 0 || records->recordCount() == 0)
            return QStringLiteral("Trip");
        return QStringLiteral("Trip ") + records->value(0, column).toString();
    }
    const QString title =
        m_id == ReportId::Trips ? QStringLiteral("Trips summary") : QStringLiteral("Trips by traveller");
    const QString user = boundFilter(m_id).user;
    return user.isEmpty() ? title : title + QLatin1Char(' ') + user;
}

std::shared_ptr<report::PagedReport> ReportObject::shownReport() const
{
    if (m_id != ReportId::TripReport)
        return paged();
    // One trip: laid out whole, with its receipts when they are asked for.
    report::Document document = render();
    // m_withReceipts is null until addReceiptsChoice has run, and again once the box is destroyed
    // with its window; both count as not asked for.
    if (!m_withReceipts || !m_withReceipts->isChecked())
        return std::make_shared<report::StoredPages>(std::move(document));
    const std::shared_ptr<platform::Recordset> records = boundRecords(m_id);
    if (!records || !records->isOpen() || (records->bof() && records->eof()))
        return std::make_shared<report::StoredPages>(std::move(document));
    // The TripID is read from the current row, so the cursor is put on the first one wherever
    // earlier reading left it.
    records->moveFirst();
    const QString tripID = records->field(QStringLiteral("TripID")).toString();
    return report::withReceipts(std::move(document), tripID);
}

void ReportObject::addReceiptsChoice()
{
    auto* bar = new QWidget;
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    // The box is a child of bar and is deleted with it; the QPointer member then turns null by
    // itself.
    m_withReceipts = new QCheckBox(QStringLiteral("With re&ceipts"), bar);
    m_withReceipts->setObjectName(QStringLiteral("chkWithReceipts"));
    m_withReceipts->setToolTip(
        QStringLiteral("Add the trip's receipts as pages after the report, for printing and PDF"));
    layout->addWidget(m_withReceipts);
    layout->addStretch();
    m_window->addTopBar(bar);
    // The handler captures the id, not this, and looks the instance up at each click. With
    // m_window as context, the connection ends when the window is destroyed.
    const ReportId id = m_id;
    QObject::connect(m_withReceipts, &QCheckBox::toggled, m_window, [id] {
        // Toggling lays the pages out again from the open set without running the command. Errors
        // are caught here because an exception must not travel through Qt's event handling.
        try {
            ReportObject& report = reportObject(id);
            const std::shared_ptr<report::PagedReport> shown = report.shownReport();
            report.m_window->setReport(shown);
            sayUndrawnReceipts(*shown);
        } catch (const platform::Error& e) {
            ShowReportError(e);
        }
    });
}

int ReportObject::tripCount() const
{
    if (!commandOpen(m_id))
        return 0;
    if (m_id == ReportId::TripReport)
        return boundRecords(m_id)->recordCount();
    // whereClause fills params, so it runs in a statement of its own: as an argument of run it
    // might be evaluated after params had been passed.
    QVariantList params;
    const QString where = boundFilter(m_id).whereClause(params);
    // Counts in the database, since boundRecords would read a summary's whole set just for its
    // size.
    return dataReport().run(QStringLiteral("SELECT count(*) FROM tblTrips") + where, params)->value(0, 0).toInt();
}

void ReportObject::addPeriodBar()
{
    m_bar = new PeriodBar;
    // The bar gets the current filter before changed is connected, so setting it cannot run the
    // command again.
    m_bar->setFilter(boundFilter(m_id));
    m_window->addTopBar(m_bar);
    const ReportId id = m_id;
    QObject::connect(m_bar, &PeriodBar::changed, m_window, [id](const report::TripFilter& filter) {
        // The bar lives in this report's window, so the instance is there while it is shown.
        try {
            // The command stores the new filter in dataReport(), where Show finds it for the
            // caption, the file title and the count. If the command throws, Show is skipped and
            // the preview keeps its former report.
            executeCommand(id, QString(), filter);
            reportObject(id).Show();
        } catch (const platform::Error& e) {
            ShowReportError(e);
        }
    });
}

frmReportPreview* ReportObject::window() const
{
    return m_window;
}

void ReportObject::Unload()
{
    if (m_window) {
        // m_window is cleared before unload() runs, so another Unload during it, or the
        // destructor's later one, finds nothing to close.
        frmReportPreview* window = m_window;
        m_window.clear();
        window->unload();
    }
}

bool layoutAvailable(ReportId id)
{
    return settingsOf(id).layout != nullptr;
}

ReportObject& reportObject(ReportId id)
{
    // The lookup inserts an empty slot. If the constructor throws, that slot stays empty and the
    // next call tries again.
    auto& slot = instances()[id];
    if (!slot)
        slot = std::make_unique<ReportObject>(id);
    return *slot;
}

ReportObject& rptTripReport()
{
    return reportObject(ReportId::TripReport);
}

void releaseReport(ReportId id)
{
    // References obtained from reportObject dangle after this. An id without an instance is simply
    // ignored.
    instances().erase(id);
}

bool reportExists(ReportId id)
{
    const auto it = instances().find(id);
    // Tests the pointer as well, because a failed construction leaves an empty slot in the map.
    return it != instances().end() && it->second;
}

void releaseAllReports()
{
    // The instances go first, as their windows show reports fed from dataReport(), which is
    // released after them.
    instances().clear();
    releaseDataReport();
}

std::shared_ptr<platform::Recordset> boundRecords(ReportId id)
{
    switch (id) {
    case ReportId::Trips:
        return dataReport().rscmdTrips();
    case ReportId::UserTrips:
        return dataReport().rscmdUserTrips_Grouping();
    default:
        return dataReport().rscmdTrip();
    }
}

std::shared_ptr<report::RowFeed> boundFeed(ReportId id)
{
    if (!commandOpen(id))
        return report::recordsetFeed(nullptr);
    switch (id) {
    case ReportId::Trips:
        return dataReport().tripsFeed();
    case ReportId::UserTrips:
        return dataReport().userTripsFeed();
    default:
        return report::recordsetFeed(dataReport().rscmdTrip());
    }
}

bool commandOpen(ReportId id)
{
    switch (id) {
    case ReportId::Trips:
        // The flag tells the two summaries apart, here and in closeSummary: false is Trips, true
        // is UserTrips.
        return dataReport().summaryOpen(false);
    case ReportId::UserTrips:
        return dataReport().summaryOpen(true);
    default:
        return isOpen(dataReport().rscmdTrip());
    }
}

void closeCommand(ReportId id)
{
    switch (id) {
    case ReportId::Trips:
        dataReport().closeSummary(false);
        break;
    case ReportId::UserTrips:
        dataReport().closeSummary(true);
        break;
    default:
        closeSet(dataReport().rscmdTrip());
        break;
    }
}

bool commandFound(ReportId id)
{
    switch (id) {
    case ReportId::Trips:
        return dataReport().tripsFound();
    case ReportId::UserTrips:
        return dataReport().userTripsFound();
    default:
        // isOpen comes first so that recordCount is not asked of a set that is not open.
        return isOpen(dataReport().rscmdTrip()) && dataReport().rscmdTrip()->recordCount() > 0;
    }
}

void executeCommand(ReportId id, const QString& tripID, const report::TripFilter& filter)
{
    // Each report uses one argument only: the summaries ignore tripID, and the trip report ignores
    // filter.
    switch (id) {
    case ReportId::Trips:
        dataReport().cmdTrips(filter);
        break;
    case ReportId::UserTrips:
        dataReport().cmdUserTrips_Grouping(filter);
        break;
    default:
        dataReport().cmdTrip(tripID);
        break;
    }
}

report::TripFilter boundFilter(ReportId id)
{
    switch (id) {
    case ReportId::Trips:
        return dataReport().tripsFilter();
    case ReportId::UserTrips:
        return dataReport().userTripsFilter();
    default:
        // The empty filter makes paged() print the trip report's layout without a choice caption.
        return {};
    }
}
