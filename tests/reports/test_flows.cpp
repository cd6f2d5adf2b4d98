// The trip-report flows and the preview window: question, replacement, navigation, printing.
#include "app/frmMain.h"
#include "common/responder.h"
#include "common/windowdriver.h"
#include "kit/host.h"
#include "reports/dataReport.h"
#include "reports/frmReportPreview.h"
#include "reports/reportflows.h"
#include "reports/reportprint.h"
#include "reports/reportsmenu.h"
#include "tripdata.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>

namespace {

// Each test gets two stored trips, a print dialog that accepts at once and a responder of its own.
// The printer source and the chooser are set through free functions and outlive the fixture
// object, so TearDown must put them back or the next test would print through them.
class Flows : public ReportFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the trips below are stored in the folder it
        // prepares.
        ReportFixture::SetUp();
        RegisterReportCommands();  // the trip report opener, as the program registers it
        // The owner presses Print in the print dialog as it comes.
        report::setPrintChooser([](QPrinter&, int, QWidget*) { return true; });
        TripRow first;
        insertTrip(folder, first);
        TripRow second;
        second.tripID = QStringLiteral("T-2");
        second.userName = QStringLiteral("Bo Ray");
        insertTrip(folder, second);
    }
    void TearDown() override
    {
        report::setPrinterSource({});
        report::setPrintChooser({});
        ReportFixture::TearDown();
        // No event loop runs between tests, so windows waiting for deleteLater are destroyed here
        // and do not reach into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Asks reportExists first, so that looking for a preview never calls rptTripReport() while no
    // report is open.
    static frmReportPreview* preview()
    {
        return reportExists(ReportId::TripReport) ? rptTripReport().window() : nullptr;
    }
    // Compares whole item texts on the first page only. It needs an open preview, so check
    // preview() before calling it.
    static bool shows(const QString& text)
    {
        for (const auto& p : preview()->document().pages.at(0).items)
            if (p.text == text)
                return true;
        return false;
    }

    Responder responder;
    QWidget caller;
};

TEST_F(Flows, AnsweringNoOpensNothingAndKeepsTheTripID)
{
    QString tripID = QStringLiteral("T-1");
    // The answer has to be set beforehand, because the question is asked and answered inside the
    // call below.
    responder.answer(QMessageBox::No);
    kit::offerTripReport(&caller, tripID, QStringLiteral("Do you want to review or print this Trip Record?"));
    ASSERT_EQ(responder.asked().size(), 1u);
    const auto& box = responder.asked()[0];
    EXPECT_EQ(box.text, QStringLiteral("Do you want to review or print this Trip Record?"));
    EXPECT_EQ(box.icon, QMessageBox::Question);
    EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.defaultButton, QMessageBox::Yes);
    EXPECT_EQ(tripID, QStringLiteral("T-1"));
    EXPECT_FALSE(preview());
    // After No the trip command has not run, so no record set was left open.
    EXPECT_FALSE(isOpen(dataReport().rscmdTrip()));
}

TEST_F(Flows, AnsweringYesShowsTheTripAndEmptiesTheTripID)
{
    QString tripID = QStringLiteral("T-2");
    responder.answer(QMessageBox::Yes);
    kit::offerTripReport(&caller, tripID, QStringLiteral("Do you want to review or print this Travel Report?"));
    ASSERT_TRUE(preview());
    // The caller's own variable is emptied, but only once the report is shown: after No or a
    // failed open it keeps its value.
    EXPECT_TRUE(tripID.isEmpty());
    EXPECT_EQ(preview()->objectName(), QStringLiteral("rptTripReport"));
    EXPECT_EQ(preview()->windowTitle(), QStringLiteral("Roadfarer  -  Travel Expense Report"));
    EXPECT_TRUE(preview()->isVisible());
    EXPECT_TRUE(shows(QStringLiteral("Bo Ray")));
    EXPECT_EQ(preview()->findChild<QLabel*>(QStringLiteral("lblPage"))->text(), QStringLiteral("Page 1 of 1"));
    EXPECT_EQ(caller.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(responder.asked().size(), 1u) << "no further box";
    // Set the variable to a file name to save a picture of the preview for viewing; unset, nothing
    // is written.
    if (const QString keep = qEnvironmentVariable("ROADFARER_KEEP_PREVIEW_PNG"); !keep.isEmpty())
        preview()->grab().save(keep);
}

TEST_F(Flows, AskingAgainReplacesTheOpenReportInTheMainWindow)
{
    frmMain::Load();
    responder.clear();  // whatever the main window says while it loads is its own business
    QString tripID = QStringLiteral("T-1");
    OpenTripReport(&caller, tripID);
    // A QPointer turns null when its window is destroyed, which is what the check below relies on;
    // a plain pointer would dangle.
    QPointer<frmReportPreview> first = preview();
    ASSERT_TRUE(first);
    tripID = QStringLiteral("T-2");
    OpenTripReport(&caller, tripID);
    // The replaced window is destroyed only when its deferred delete is delivered, so without this
    // first would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "the first window was unloaded";
    ASSERT_TRUE(preview());
    EXPECT_TRUE(shows(QStringLiteral("T-2")));
    EXPECT_EQ(frmMain::instance()->mdiArea()->subWindowList().size(), 1);
    // The message is built only if the check fails, and then there is at least one text for
    // front() to return.
    EXPECT_TRUE(responder.asked().empty()) << responder.texts().front().toStdString();
    // The main window is shared through instance(), so it is removed here or later tests would
    // open their reports inside it.
    delete frmMain::instance();
}

TEST_F(Flows, UnopenableDatabaseIsAPrintErrorAndKeepsTheTripID)
{
    // The file goes after SetUp has stored the trips and before the report is opened, so the
    // failure arises when the command runs.
    QFile::remove(folder.databaseFile());
    QString tripID = QStringLiteral("T-1");
    OpenTripReport(&caller, tripID);
    EXPECT_EQ(responder.texts(),
              std::vector<QString>{QStringLiteral("Print Error: 14 - unable to open database file")});
    EXPECT_EQ(responder.asked()[0].icon, QMessageBox::Critical);
    // That title is kept for failures of the printing itself, as the next test shows.
    EXPECT_NE(responder.asked()[0].title, QStringLiteral("Printer Error"));
    EXPECT_EQ(tripID, QStringLiteral("T-1"));
    EXPECT_EQ(caller.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Flows, PrintFailuresShowPrinterErrorsAndTheWindowStaysUsable)
{
    QString tripID = QStringLiteral("T-1");
    OpenTripReport(&caller, tripID);
    ASSERT_TRUE(preview());
    QPushButton* print = preview()->findChild<QPushButton*>(QStringLiteral("cmdPrint"));
    ASSERT_TRUE(print);

    // No printer is configured on the test machine: the owner is offered a PDF instead, and
    // declines it here.
    ASSERT_TRUE(QPrinterInfo::availablePrinters().isEmpty());
    responder.answer(QMessageBox::No);
    QTest::mouseClick(print, Qt::LeftButton);
    // A printer that cannot take the job.
    report::setPrinterSource([] {
        auto printer = std::make_unique<QPrinter>();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QStringLiteral("/nonexistent-folder/out.pdf"));
        return printer;
    });
    QTest::mouseClick(print, Qt::LeftButton);

    // Both clicks act on the same window, so the list also shows that the declined offer did not
    // stop the second attempt.
    EXPECT_EQ(responder.texts(),
              (std::vector<QString>{
                  QStringLiteral("No printer is installed on this computer. Add one in the system's printer settings, "
                                 "or export the report as a PDF file and print that later.\n\nExport the report as "
                                 "a PDF file now?"),
                  QStringLiteral("Make sure your printer is ON and has paper! ")}));
    ASSERT_EQ(responder.asked().size(), 2u);
    EXPECT_EQ(responder.asked()[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(responder.asked()[0].defaultButton, QMessageBox::Yes);
    for (const auto& box : responder.asked())
        EXPECT_EQ(box.title, QStringLiteral("Printer Error"));
    EXPECT_EQ(responder.asked()[1].icon, QMessageBox::Critical);
    // The button belongs to the preview, so the window is checked first; && stops before print is
    // touched if it has gone.
    EXPECT_TRUE(preview() && preview()->isVisible() && print->isEnabled());
    EXPECT_EQ(preview()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Flows, PrintingReachesThePrinter)
{
    const QString file = folder.path() + QStringLiteral("/printed.pdf");
    printIntoPdf(file);
    QString tripID = QStringLiteral("T-1");
    OpenTripReport(&caller, tripID);
    drive::click(preview(), QStringLiteral("cmdPrint"));
    EXPECT_TRUE(responder.asked().empty());
    // A missing file has size 0, so this fails both when nothing was written and when only a stub
    // was.
    EXPECT_GT(QFileInfo(file).size(), 1000);
}

TEST_F(Flows, PreviewNavigatesPagesAndZooms)
{
    QString tripID = QStringLiteral("T-1");
    OpenTripReport(&caller, tripID);
    frmReportPreview* window = preview();
    report::Document doc = window->document();
    // The trip fills a single page, so copies of it are added to give the buttons somewhere to go.
    // doc is a copy of the window's document and takes effect only through setDocument.
    doc.pages.resize(3, doc.pages[0]);
    window->setDocument(doc);
    // Looks the text up at each call, so it shows the page after the latest click.
    auto label = [&] { return window->findChild<QLabel*>(QStringLiteral("lblPage"))->text(); };
    EXPECT_EQ(label(), QStringLiteral("Page 1 of 3"));
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("cmdPrevious"))->isEnabled());
    drive::click(window, QStringLiteral("cmdNext"));
    EXPECT_EQ(label(), QStringLiteral("Page 2 of 3"));
    drive::click(window, QStringLiteral("cmdLast"));
    EXPECT_EQ(label(), QStringLiteral("Page 3 of 3"));
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("cmdNext"))->isEnabled());
    drive::click(window, QStringLiteral("cmdPrevious"));
    EXPECT_EQ(label(), QStringLiteral("Page 2 of 3"));
    drive::click(window, QStringLiteral("cmdFirst"));
    EXPECT_EQ(label(), QStringLiteral("Page 1 of 3"));

    auto* zoom = window->findChild<QComboBox*>(QStringLiteral("cboZoom"));
    zoom->setCurrentText(QStringLiteral("200%"));
    EXPECT_DOUBLE_EQ(window->zoom(), 2.0);
    zoom->setCurrentText(QStringLiteral("Fit Page"));
    // The fitted scale depends on the size of the window, so no exact value is expected; below 1.0
    // proves that the 200% was left.
    EXPECT_LT(window->zoom(), 1.0);

    const QString pdf = folder.path() + QStringLiteral("/export.pdf");
    window->exportPdf(pdf);
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

}  // namespace
