// Printing from the preview: the print dialog comes first, and prints the pages chosen in it.
#include "common/responder.h"
#include "common/windowdriver.h"
#include "reports/dataReport.h"
#include "reports/frmReportPreview.h"
#include "reports/reportflows.h"
#include "reports/reportprint.h"
#include "reports/reportsmenu.h"
#include "tripdata.h"

#include <QDialog>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>

namespace {

// The pages of a PDF file as Qt writes them: one page object each.
int pdfPages(const QString& file)
{
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(pdf.readAll());
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

class Printing : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        RegisterReportCommands();
        insertTrip(folder, TripRow{});
        printIntoPdf(printed);
        QString tripID = QStringLiteral("T-1");
        OpenTripReport(&caller, tripID);
        ASSERT_TRUE(reportExists(ReportId::TripReport));
        window = rptTripReport().window();
        ASSERT_TRUE(window);
        // Three pages, so that a range can be told from the whole.
        report::Document doc = window->document();
        doc.pages.resize(3, doc.pages[0]);
        window->setDocument(doc);
    }
    void TearDown() override
    {
        report::setPrinterSource({});
        report::setPrintChooser({});
        ReportFixture::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Responder responder;
    QWidget caller;
    frmReportPreview* window = nullptr;
    const QString printed = folder.path() + QStringLiteral("/printed.pdf");
};

TEST_F(Printing, PrintOpensThePrintDialogAndPrintsWhenItIsAccepted)
{
    drive::whileModal(
        QStringLiteral("dlgPrint"), [&] { drive::click(window, QStringLiteral("cmdPrint")); },
        [](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    EXPECT_EQ(pdfPages(printed), 3);
    EXPECT_TRUE(responder.asked().empty());
}

// The dialog's choice reaches the printout: a page range prints those pages; Cancel prints
// nothing and says nothing. Ctrl+P asks as the button does.
TEST_F(Printing, PrintsThePagesChosenAndNothingWhenCancelled)
{
    struct Case {
        const char* name;
        bool accept;
        const char* range;  // empty: all pages
        int pages;          // -1: no file written
    };
    const Case cases[] = {
        {"all pages", true, "", 3},
        {"a range", true, "2-3", 2},
        {"separate pages", true, "1,3", 2},
        {"cancelled", false, "", -1},
    };
    for (const Case& c : cases) {
        QFile::remove(printed);
        int offered = 0;
        report::setPrintChooser([&](QPrinter& printer, int pageCount, QWidget* parent) {
            offered = pageCount;
            EXPECT_EQ(parent, window);
            if (*c.range) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setPageRanges(QPageRanges::fromString(QString::fromLatin1(c.range)));
            }
            return c.accept;
        });
        window->setFocus();
        QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(offered, 3) << c.name;
        EXPECT_EQ(pdfPages(printed), c.pages) << c.name;
    }
    EXPECT_TRUE(responder.asked().empty());
}

}  // namespace
