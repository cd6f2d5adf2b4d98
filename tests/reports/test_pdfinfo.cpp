// What every written PDF says of itself: as Title the name the program offers for its file
// (without ".pdf"), as Author the owner; and the overview on the paper the other reports take.
#include "common/toolrun.h"
#include "travel/receipts.h"
#include "tripdata.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace {

// A one-page PDF receipt, as a scanner would leave it.
QByteArray pdfReceipt()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("Fuel, pump 4"));
    }
    return bytes;
}

QByteArray pngReceipt()
{
    QImage image(QSize(60, 40), QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class PdfInfo : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        folder.exec(QStringLiteral("UPDATE tblConfig SET FullName = 'Zoë Núñez'"));
        for (const char* id : {"T-12", "T-13"}) {
            TripRow trip;
            trip.tripID = QLatin1String(id);
            trip.userName = QStringLiteral("Ann Lee");
            insertTrip(folder, trip);
        }
        auto db = folder.open();
        receipts::add(*db, QStringLiteral("T-12"), 0, QStringLiteral("hotel.png"), pngReceipt());
        receipts::add(*db, QStringLiteral("T-13"), 2, QStringLiteral("fuel.pdf"), pdfReceipt());
    }

    // Runs the tool with `before`, the output file and `after`; the file written.
    QString written(const QStringList& before, const QStringList& after = {},
                    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        const QString out = folder.path() + QStringLiteral("/out-%1.pdf").arg(++m_runs);
        const ::ToolRun run = runProcess(
            QStringLiteral(ROADFARER_REPORT_TOOL),
            QStringList{QStringLiteral("--folder"), folder.path()} + before + QStringList{out} + after, {}, env);
        EXPECT_EQ(run.exitCode, 0) << before.join(' ').toStdString() << ": " << run.err.toStdString();
        return out;
    }

private:
    int m_runs = 0;
};

TEST_F(PdfInfo, EveryPdfTheToolWritesIsTitledAsItsFileIsOfferedAndNamesTheOwner)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString withReceipts = QStringLiteral("--with-receipts");
    const struct {
        QStringList before, after;
        QString title;
    } cases[] = {
        {{QStringLiteral("trip"), QStringLiteral("T-12")}, {}, QStringLiteral("Trip T-12 %1")},
        // drawn receipts only, and a PDF receipt's own pages joined to the drawn ones
        {{QStringLiteral("trip"), QStringLiteral("T-12")}, {withReceipts}, QStringLiteral("Trip T-12 %1")},
        {{QStringLiteral("trip"), QStringLiteral("T-13")}, {withReceipts}, QStringLiteral("Trip T-13 %1")},
        {{QStringLiteral("trips")}, {}, QStringLiteral("Trips summary %1")},
        {{QStringLiteral("--user"), QStringLiteral("Ann Lee"), QStringLiteral("trips")},
         {},
         QStringLiteral("Trips summary Ann Lee %1")},
        {{QStringLiteral("users")}, {}, QStringLiteral("Trips by traveller %1")},
        {{QStringLiteral("overview"), QStringLiteral("2024")}, {}, QStringLiteral("Overview 2024 %1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.before + c.after).join(' ').toStdString());
        const QString pdf = written(c.before, c.after);
        EXPECT_EQ(pdfInfoField(pdf, QStringLiteral("Title")), c.title.arg(today));
        EXPECT_EQ(pdfInfoField(pdf, QStringLiteral("Author")), QStringLiteral("Zoë Núñez"));
        EXPECT_EQ(pdfInfoField(pdf, QStringLiteral("Creator")), QStringLiteral("Roadfarer"));
    }
    // The PDF receipt's page is still there after its caption page.
    const QString joined = written({QStringLiteral("trip"), QStringLiteral("T-13")}, {withReceipts});
    EXPECT_EQ(pdfInfoField(joined, QStringLiteral("Pages")), QStringLiteral("3"));
}

TEST_F(PdfInfo, WithoutOwnerInformationThePdfNamesNoAuthor)
{
    folder.exec(QStringLiteral("UPDATE tblConfig SET FullName = ''"));
    const QString pdf = written({QStringLiteral("trips")});
    EXPECT_EQ(pdfInfoField(pdf, QStringLiteral("Author")), QString());
    EXPECT_FALSE(pdfInfoField(pdf, QStringLiteral("Title")).isEmpty());
}

// The overview takes the paper every report takes: the region's, Letter where the region measures
// in inches (no printer is reachable here, whose paper would come first).
TEST_F(PdfInfo, TheOverviewIsOnTheRegionsPaperAsTheOtherReports)
{
    const struct {
        const char* locale;
        const char* paper;
    } cases[] = {{"en_US.UTF-8", "(letter)"}, {"de_DE.UTF-8", "(A4)"}, {"en_GB.UTF-8", "(A4)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QLatin1String(c.locale));
        env.insert(QStringLiteral("CUPS_SERVER"), folder.path() + QStringLiteral("/no-cups"));
        const QString overview = pdfInfoField(written({QStringLiteral("overview"), QStringLiteral("2024")}, {}, env),
                                              QStringLiteral("Page size"));
        const QString summary = pdfInfoField(written({QStringLiteral("trips")}, {}, env), QStringLiteral("Page size"));
        EXPECT_TRUE(overview.endsWith(QLatin1String(c.paper))) << overview.toStdString();
        EXPECT_EQ(overview, summary) << "both landscape";
    }
}

}  // namespace
