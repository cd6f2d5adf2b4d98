// Export PDF from a report's window: the file name it offers (the report, the traveller chosen
// and today's date), the file it writes and the message that says where it went.
#include "common/responder.h"
#include "common/windowdriver.h"
#include "reports/exportfolder.h"
#include "reports/frmReportPreview.h"
#include "reports/reportobjects.h"
#include "tripdata.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

class PdfExport : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // The folder last used for PDFs is remembered apart from the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
        folder.installResources();
        folder.exec(QStringLiteral("UPDATE tblConfig SET FullName = 'Jo Roe'"));
        TripRow trip;
        trip.tripID = QStringLiteral("T-12");
        trip.userName = QStringLiteral("Ann/Núñez: \"Jr\"");
        insertTrip(folder, trip);
    }
    void TearDown() override
    {
        report::setPdfFileChooser({});
        QStandardPaths::setTestModeEnabled(false);
        ReportFixture::TearDown();
    }

    // Shows the report, presses Export PDF and answers with a file in the test folder. Returns
    // the name the dialog offered.
    QString exportFrom(ReportId id, const QString& tripID, const report::TripFilter& filter, const QString& file)
    {
        executeCommand(id, tripID, filter);
        reportObject(id).Show();
        frmReportPreview* window = reportObject(id).window();
        EXPECT_TRUE(window);
        QString offered;
        report::setPdfFileChooser([&](QWidget*, const QString& path) {
            offered = path;
            return file;
        });
        responder.clear();
        drive::click(window, "cmdExportPdf");
        return QFileInfo(offered).fileName();
    }

    Responder responder;
};

TEST_F(PdfExport, OffersTheReportAndTodayAndSaysWhereTheFileWent)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const report::TripFilter ann{QDate(), QDate(), QStringLiteral("Ann/Núñez: \"Jr\"")};
    const struct {
        ReportId id;
        QString tripID;
        report::TripFilter filter;
        QString offered;
    } cases[] = {
        {ReportId::TripReport, QStringLiteral("T-12"), {}, QStringLiteral("Trip T-12 %1.pdf")},
        {ReportId::Trips, {}, {}, QStringLiteral("Trips summary %1.pdf")},
        {ReportId::Trips, {}, ann, QStringLiteral("Trips summary Ann_Núñez_ _Jr_ %1.pdf")},
        {ReportId::UserTrips, {}, {}, QStringLiteral("Trips by traveller %1.pdf")},
        {ReportId::UserTrips, {}, ann, QStringLiteral("Trips by traveller Ann_Núñez_ _Jr_ %1.pdf")},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString file = folder.path() + QStringLiteral("/export-%1.pdf").arg(++n);
        EXPECT_EQ(exportFrom(c.id, c.tripID, c.filter, file), c.offered.arg(today));
        EXPECT_EQ(responder.texts(), std::vector<QString>{QStringLiteral("The report was exported to %1 ").arg(file)});
        QFile pdf(file);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_EQ(pdf.read(5), QByteArray("%PDF-")) << c.offered.toStdString();
        // The file tells a PDF reader the name it was offered under, and whose it is.
        EXPECT_EQ(pdfInfoField(file, QStringLiteral("Title")), c.offered.arg(today).chopped(4));
        EXPECT_EQ(pdfInfoField(file, QStringLiteral("Author")), QStringLiteral("Jo Roe"));
    }
}

TEST_F(PdfExport, CancellingWritesAndSaysNothing)
{
    exportFrom(ReportId::Trips, {}, {}, QString());
    EXPECT_TRUE(responder.asked().empty());
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.pdf")}), QStringList());
}

TEST(DatedFileName, EveryCharacterAFileNameCannotHoldIsReplaced)
{
    const QDate day(2026, 12, 15);
    EXPECT_EQ(report::datedFileName(QStringLiteral("Trips summary"), QStringLiteral("pdf"), day),
              QStringLiteral("Trips summary 2026-12-15.pdf"));
    EXPECT_EQ(report::datedFileName(QStringLiteral("a/b\\c:d*e?f\"g<h>i|j\x01k  \tl"), QStringLiteral("pdf"), day),
              QStringLiteral("a_b_c_d_e_f_g_h_i_j_k l 2026-12-15.pdf"));
}

}  // namespace
