// The Review / Print window and the Reports menu: picking, Clear and Review, the trip guard,
// one window per summary built anew, and the CSV command.
#include "app/frmMain.h"
#include "common/programrun.h"
#include "common/responder.h"
#include "common/windowdriver.h"
#include "kit/host.h"
#include "pagecheck.h"
#include "reports/frmReportPreview.h"
#include "reports/frmReview.h"
#include "reports/reportsmenu.h"
#include "travel/travellog.h"
#include "tripdata.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace {

using namespace drive;
using programrun::trigger;

// Drives the review window and the report commands as a user does, with clicks, keys and menu
// commands, then reads back label texts, page items and message boxes. Tests of the window alone
// open frmReview directly and own it; tests of the commands go through loadMain(), which sets up
// the main window and its commands. Responder records the boxes, so an empty asked() means that
// none was shown. Openers, file chooser, main window and travel log outlive a single test, which
// is why TearDown() puts them back one after the other.
const QStringList kReportCommands = {QStringLiteral("mnuReportsReviewReports"), QStringLiteral("mnuReportsTripSummary"),
                                     QStringLiteral("mnuReportsTripSummaryByRoadfarer"),
                                     QStringLiteral("mnuReportsExportCsv")};

class Review : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        folder.installResources();
    }
    void TearDown() override
    {
        // Openers and chooser are emptied while the main window still stands, so no command set by
        // one test can run in the next.
        for (const QString& name : kReportCommands)
            kit::setOpener(name, {});
        setCsvFileChooser({});
        delete frmMain::instance();
        ReportFixture::TearDown();
        // deleteLater() only posts an event, and no event loop runs here to handle it. Delivering
        // the waiting deletes now ends those objects before the travel log is released.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        travelLog().release();
    }

    // Gives two trips that are easy to tell apart: T-1 with empty texts, 1234 miles and the other
    // TripRow defaults, T-2 with awkward text and its own amounts.
    void addTrips()
    {
        TripRow first;
        first.destination = QString();
        first.notes = QString();
        insertTrip(folder, first);
        TripRow second;
        second.tripID = QStringLiteral("T-2");
        second.userName = QStringLiteral("Bo Ray");
        // Comma, quotes, a tag and an entity in one value: a label that read markup would show
        // bold text and a bare ampersand instead of these characters.
        second.destination = QStringLiteral("Capital City, \"Old Town\" <b>&amp;</b>");
        second.totalMiles = 87;
        // These stored totals differ from the sums the window shows, 2166.09 and 2715.22, so a
        // window that printed the stored columns would fail.
        second.totalExpense = 1250;
        second.grandTotal = 1288.7;
        insertTrip(folder, second);
    }

    // Commands are registered only once the main window is loaded. Boxes recorded up to then are
    // dropped, so a test counts only what its own commands ask.
    frmMain* loadMain()
    {
        frmMain::Load();
        RegisterReportCommands();
        frmMain::instance()->show();
        responder.clear();
        return frmMain::instance();
    }

    // Texts of lblData_0 to lblData_5 in order: trip ID, start, destination, miles and the two
    // totals. All six labels must exist, as the pointer is used without a check.
    static QStringList values(frmReview* window)
    {
        QStringList texts;
        for (int i = 0; i < 6; ++i)
            texts << window->findChild<QLabel*>(QStringLiteral("lblData_%1").arg(i))->text();
        return texts;
    }
    static void pick(frmReview* window, const QString& tripID)
    {
        pickRow(find<QTreeView>(window, QStringLiteral("lvTrips")), tripID);
    }
    // Null as long as no trip report exists, which lets a test prove that nothing was printed.
    // Asking reportExists() first keeps the check from touching the report object.
    static frmReportPreview* tripReport()
    {
        return reportExists(ReportId::TripReport) ? rptTripReport().window() : nullptr;
    }

    Responder responder;
};

TEST_F(Review, PickShowsTheSixValuesAndReviewOpensThatTripWithoutAQuestion)
{
    addTrips();
    // The test owns this window. The second Open() below hands back the same pointer, which must
    // not get an owner of its own.
    std::unique_ptr<frmReview> window(frmReview::Open());
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Review Trip Records    Roadfarer  1.0.0"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblHeader"))->text(),
              QStringLiteral("REVIEW / PRINT  TRAVEL  REPORTS"));
    auto* list = window->findChild<QTreeView*>(QStringLiteral("lvTrips"));
    ASSERT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(list->model()->columnCount(), 33);
    EXPECT_EQ(frmReview::Open(), window.get()) << "one window";

    pick(window.get(), QStringLiteral("T-2"));
    const QString start = list->model()->index(1, 2).data().toString();
    EXPECT_EQ(values(window.get()),
              (QStringList{QStringLiteral("T-2"), start, QStringLiteral("Capital City, \"Old Town\" <b>&amp;</b>"),
                           QStringLiteral("87"), QStringLiteral("2166.09"), QStringLiteral("2715.22")}))
        << "the totals of the trip's amounts, as its report prints them, not the stored 1250 and 1288.7";
    for (int i = 0; i < 6; ++i)  // a stored text is shown as it is, never read as markup
        EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblData_%1").arg(i))->textFormat(), Qt::PlainText);
    pick(window.get(), QStringLiteral("T-1"));  // empty destination and notes: empty values, no message
    EXPECT_EQ(values(window.get())[2], QString());
    EXPECT_TRUE(responder.asked().empty());
    pick(window.get(), QStringLiteral("T-2"));
    if (const QString keep = qEnvironmentVariable("ROADFARER_KEEP_REVIEW_PNG"); !keep.isEmpty())
        window->grab().save(keep);
    pick(window.get(), QStringLiteral("T-1"));

    click(window.get(), "cmdReview");
    EXPECT_TRUE(responder.asked().empty()) << "no question before the report";
    ASSERT_TRUE(tripReport());
    EXPECT_TRUE(itemWithText(tripReport()->document().pages.at(0), QStringLiteral("T-1")));
    EXPECT_EQ(values(window.get())[0], QStringLiteral("T-1")) << "the label keeps its text";
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
}

// Keyboard first: the arrow keys move the highlight, Enter picks it, and Review prints the trip
// highlighted, never the one picked before it. A click below the rows picks nothing.
TEST_F(Review, TheKeyboardPicksAndReviewPrintsTheHighlightedTrip)
{
    addTrips();
    std::unique_ptr<frmReview> window(frmReview::Open());
    window->show();
    auto* list = window->findChild<QTreeView*>(QStringLiteral("lvTrips"));
    const QString first = list->model()->index(0, 0).data().toString();
    const QString second = list->model()->index(1, 0).data().toString();
    pick(window.get(), first);
    ASSERT_EQ(values(window.get())[0], first);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, list->viewport()->height() - 5));
    EXPECT_TRUE(responder.asked().empty()) << "a click below the rows says nothing";
    EXPECT_EQ(values(window.get())[0], first);

    list->setFocus();
    // Only the highlight moves; no Enter follows. Review must therefore go by the highlighted row
    // and bring the labels along, or it would print the first trip.
    QTest::keyClick(list, Qt::Key_Down);
    click(window.get(), "cmdReview");
    EXPECT_EQ(values(window.get())[0], second);
    ASSERT_TRUE(tripReport());
    EXPECT_TRUE(itemWithText(tripReport()->document().pages.at(0), second));
    EXPECT_FALSE(itemWithText(tripReport()->document().pages.at(0), first));

    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(values(window.get())[0], first) << "Enter picks the highlighted trip";
    EXPECT_TRUE(responder.asked().empty());
}

TEST_F(Review, ReviewWithoutAPickOrAfterClearWarns)
{
    addTrips();
    std::unique_ptr<frmReview> window(frmReview::Open());
    window->show();
    click(window.get(), "cmdReview");
    pick(window.get(), QStringLiteral("T-2"));
    click(window.get(), "cmdClear");
    EXPECT_EQ(values(window.get()), QStringList(6, QString()));
    auto* list = window->findChild<QTreeView*>(QStringLiteral("lvTrips"));
    // A row still being selected does not count as a pick after Clear, which is why the second
    // Review warns as well.
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1) << "the selection stays";
    click(window.get(), "cmdReview");
    EXPECT_EQ(responder.texts(), std::vector<QString>(2, QStringLiteral("Please select a record to review. ")));
    for (const auto& box : responder.asked())
        EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_FALSE(tripReport());
}

TEST_F(Review, EveryReportsCommandWarnsWhenNoTripExists)
{
    loadMain();
    // addTrips() is not called, so the log is empty. The four commands give four equal messages
    // and open no window; a command added to the list changes the 4 below.
    for (const QString& command : kReportCommands)
        trigger(command);
    EXPECT_EQ(responder.texts(), std::vector<QString>(4, QStringLiteral("No Trip records were found! ")));
    EXPECT_TRUE(frmMain::instance()->mdiArea()->subWindowList().isEmpty());
}

// The review window can be maximized; its list then takes the room, and what lies under it
// moves down with the window's foot.
TEST_F(Review, MaximizedTheListTakesTheRoom)
{
    addTrips();
    frmMain* main = loadMain();
    // Large enough for the maximized child window to outgrow its designed size; otherwise the
    // checks for growth would have nothing to measure.
    main->resize(1400, 1000);
    trigger(QStringLiteral("mnuReportsReviewReports"));
    QMdiSubWindow* frame = main->mdiArea()->activeSubWindow();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    auto* window = frame->widget();
    auto* list = window->findChild<QTreeView*>(QStringLiteral("lvTrips"));
    auto* review = window->findChild<QPushButton*>(QStringLiteral("cmdReview"));
    const QSize designed = window->size();
    const QRect listBefore = list->geometry();
    const int gapBefore = window->height() - review->geometry().bottom();
    frame->showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame->isMaximized());
    EXPECT_GT(window->width(), designed.width());
    EXPECT_GT(window->height(), designed.height());
    // List and window must grow by the same number of pixels: a window 300 wider means a list 300
    // wider, with the margins unchanged.
    EXPECT_EQ(list->width() - listBefore.width(), window->width() - designed.width());
    EXPECT_EQ(list->height() - listBefore.height(), window->height() - designed.height());
    EXPECT_EQ(window->height() - review->geometry().bottom(), gapBefore);
    EXPECT_GT(review->geometry().top(), list->geometry().bottom());
    frame->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), designed);
    EXPECT_EQ(list->geometry(), listBefore);
}

TEST_F(Review, AskingTwiceShowsOneWindowEachAndSummariesAreBuiltAnew)
{
    addTrips();
    frmMain* main = loadMain();
    trigger(QStringLiteral("mnuReportsReviewReports"));
    trigger(QStringLiteral("mnuReportsReviewReports"));
    trigger(QStringLiteral("mnuReportsTripSummary"));
    // QPointer turns null when its window is destroyed, so it can tell the end of the first
    // summary where a plain pointer would dangle.
    QPointer<frmReportPreview> first = reportObject(ReportId::Trips).window();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Roadfarer  -  Trip  Report  Summary"));
    // Added after the first summary was built, so only a summary built from fresh rows can show
    // T-3.
    insertTrip(folder, [] {
        TripRow t;
        t.tripID = QStringLiteral("T-3");
        return t;
    }());
    trigger(QStringLiteral("mnuReportsTripSummary"));
    trigger(QStringLiteral("mnuReportsTripSummaryByRoadfarer"));
    // Deferred deletes wait for an event loop, which is not running; without this call the old
    // window could still be alive at the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "the first summary was unloaded";
    frmReportPreview* second = reportObject(ReportId::Trips).window();
    ASSERT_TRUE(second);
    bool showsNewTrip = false;
    for (const auto& p : second->document().pages.at(0).items)
        showsNewTrip |= p.text == QLatin1String("T-3");
    EXPECT_TRUE(showsNewTrip) << "built anew over fresh rows";
    if (const QString keep = qEnvironmentVariable("ROADFARER_KEEP_SUMMARY_PNG"); !keep.isEmpty())
        main->grab().save(keep);
    ASSERT_TRUE(reportObject(ReportId::UserTrips).window());
    EXPECT_EQ(reportObject(ReportId::UserTrips).window()->windowTitle(),
              QStringLiteral("Roadfarer  -  Travel  Summary  BY  Roadfarer"));
    QStringList titles;
    for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
        titles << sub->widget()->objectName();
    titles.sort();
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("frmReview"), QStringLiteral("rptTrips"), QStringLiteral("rptUserTrips")}));
    // The message part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(responder.asked().empty()) << responder.texts().front().toStdString();
}

TEST_F(Review, ExportCommandWritesTheChosenFileAndSaysSo)
{
    addTrips();
    loadMain();
    const QString file = folder.path() + QStringLiteral("/export.csv");
    setCsvFileChooser([](QWidget*) { return QString(); });
    trigger(QStringLiteral("mnuReportsExportCsv"));
    EXPECT_FALSE(QFile::exists(file)) << "cancelled";
    setCsvFileChooser([file](QWidget*) { return file; });
    trigger(QStringLiteral("mnuReportsExportCsv"));
    ASSERT_TRUE(QFile::exists(file));
    setCsvFileChooser([this](QWidget*) { return folder.path() + QStringLiteral("/no/such/folder/x.csv"); });
    trigger(QStringLiteral("mnuReportsExportCsv"));
    const std::vector<QString> texts = responder.texts();
    // Three commands but two boxes: the cancelled one says nothing. The size is asserted first
    // because both entries are indexed below.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], QStringLiteral("2 Trip records were exported to %1 ").arg(QDir::toNativeSeparators(file)));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("could not be created"))) << texts[1].toStdString();
    EXPECT_EQ(responder.asked()[1].title, QStringLiteral("Export Error"));
}

}  // namespace

namespace {

TEST_F(Review, FilterAndSortingPickTheShownTrip)
{
    addTrips();  // T-1 Pat Traveler, T-2 Bo Ray in Capital City
    std::unique_ptr<frmReview> window(frmReview::Open());
    window->show();
    auto* list = window->findChild<QTreeView*>(QStringLiteral("lvTrips"));
    auto* filter = window->findChild<QLineEdit*>(QStringLiteral("txtFilter"));
    ASSERT_TRUE(filter);
    // Typed in lower case against Capital City, so the filter has to ignore case; of two rows one
    // is left.
    QTest::keyClicks(filter, QStringLiteral("capital"));
    ASSERT_EQ(list->model()->rowCount(), 1);
    // Row 0 of the filtered list is row 1 of the full one. Using the shown row number on the
    // unfiltered trips would give T-1.
    clickRow(list, 0);
    EXPECT_EQ(values(window.get())[0], QStringLiteral("T-2"));
    EXPECT_EQ(values(window.get())[2], QStringLiteral("Capital City, \"Old Town\" <b>&amp;</b>"));

    filter->clear();
    QHeaderView* header = list->header();
    const int miles = 7;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(miles) + 5, header->height() / 2));
    // Numbers must sort as numbers: as text, 1234 would come before 87 and T-1 would stay on top.
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("T-2")) << "87 miles before 1234";
    clickRow(list, 1);
    EXPECT_EQ(values(window.get())[0], QStringLiteral("T-1"));
    EXPECT_EQ(values(window.get())[3], QStringLiteral("1234"));
    EXPECT_TRUE(responder.asked().empty());
}

}  // namespace
