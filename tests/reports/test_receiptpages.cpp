// The trip report with its receipts: one captioned page per picture and per PDF page, from the
// command line and from the preview's "With receipts".
#include "common/responder.h"
#include "common/toolrun.h"
#include "common/windowdriver.h"
#include "reports/dataReport.h"
#include "reports/frmReportPreview.h"
#include "reports/reportflows.h"
#include "reports/reportsmenu.h"
#include "travel/receipts.h"
#include "tripdata.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

namespace {

QByteArray png(QColor colour)
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray twoPagePdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(200, 200, QStringLiteral("Fuel, pump 4"));
    writer.newPage();
    painter.drawText(200, 200, QStringLiteral("Fuel, page two"));
    painter.end();
    return bytes;
}

QString pdfText(const QString& file)
{
    return runProcess(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).out;
}

int pdfPages(const QString& file)
{
    const QString info = runProcess(QStringLiteral("pdfinfo"), {file}).out;
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

class ReceiptPages : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        insertTrip(folder, TripRow{});
        auto db = folder.open();
        receipts::add(*db, QStringLiteral("T-1"), 0, QStringLiteral("hotel.png"), png(Qt::blue));
        receipts::add(*db, QStringLiteral("T-1"), 2, QStringLiteral("fuel.pdf"), twoPagePdf());
    }

    const QStringList captions{QStringLiteral("T-1 · Lodging · hotel.png · 1 of 3"),
                               QStringLiteral("T-1 · Fuel Cost · fuel.pdf · 2 of 3"),
                               QStringLiteral("T-1 · Fuel Cost · fuel.pdf · 3 of 3")};
};

TEST_F(ReceiptPages, TheToolPrintsTheReportThenEachReceiptPageCaptioned)
{
    const QString out = folder.path() + QStringLiteral("/with.pdf");
    const ToolRun run = runTool({QStringLiteral("--folder"), folder.path(), QStringLiteral("trip"),
                                 QStringLiteral("T-1"), out, QStringLiteral("--with-receipts")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(pdfPages(out), 4);
    const QString text = pdfText(out);
    for (const QString& caption : captions)
        EXPECT_TRUE(text.contains(caption)) << caption.toStdString();
    // pdfimages lists an image's transparency mask as a row of its own; the pictures are "image".
    int pictures = 0;
    for (const QString& row : runProcess(QStringLiteral("pdfimages"), {QStringLiteral("-list"), out}).out.split('\n'))
        pictures += row.simplified().section(QLatin1Char(' '), 2, 2) == QLatin1String("image");
    EXPECT_EQ(pictures, 3) << "one picture per receipt page";

    const QString plain = folder.path() + QStringLiteral("/plain.pdf");
    ASSERT_EQ(
        runTool({QStringLiteral("--folder"), folder.path(), QStringLiteral("trip"), QStringLiteral("T-1"), plain}).code,
        0);
    EXPECT_EQ(pdfPages(plain), 1) << "without the option, the report alone";
}

TEST_F(ReceiptPages, ThePreviewAddsThemWhenAskedAndExportsWhatItShows)
{
    RegisterReportCommands();
    Responder responder;
    QWidget caller;
    QString tripID = QStringLiteral("T-1");
    OpenTripReport(&caller, tripID);
    frmReportPreview* window = rptTripReport().window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->document().pages.size(), 1u);
    auto* with = window->findChild<QCheckBox*>(QStringLiteral("chkWithReceipts"));
    ASSERT_TRUE(with);
    with->setChecked(true);
    EXPECT_EQ(window->document().pages.size(), 4u);
    const QString out = folder.path() + QStringLiteral("/preview.pdf");
    window->exportPdf(out);
    EXPECT_EQ(pdfPages(out), 4);
    EXPECT_TRUE(pdfText(out).contains(captions.last()));
    with->setChecked(false);
    EXPECT_EQ(window->document().pages.size(), 1u);
    EXPECT_TRUE(responder.asked().empty());
}

}  // namespace
