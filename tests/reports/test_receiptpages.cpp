// The trip report with its receipts, from the command line and from the preview's "With
// receipts": every receipt in order under a caption counting the receipts, a PDF receipt's own
// pages with their text, a receipt that cannot be drawn named on its page with the reason, and the
// memory a large receipt takes.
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
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QTemporaryDir>

namespace {

// Encodes in memory through a QBuffer, which must be open for writing before save() can use it. A
// format this process has no encoder for fails the expectation but still returns whatever was
// written, so the calling test runs on with those bytes.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

// Format_RGB32 carries no alpha, so the encoded picture needs no transparency mask when it reaches
// a PDF.
QByteArray picture(QColor colour, const char* format = "PNG", QSize size = QSize(120, 80))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return encoded(image, format);
}

// A PDF whose page i carries the text texts(i), written out directly: a ledger of thousands of
// pages is made in a moment.
QByteArray pdf(int pages, const std::function<QString(int)>& texts, QSizeF pointSize = QSizeF(612, 792))
{
    QByteArray out("%PDF-1.4\n");
    std::vector<qsizetype> offsets;
    // Appends one numbered object and notes its byte offset before writing it, as the xref table
    // needs. The number is the count of offsets so far, so objects must be added in the very order
    // that the references written by hand assume.
    const auto object = [&](const QByteArray& body) {
        offsets.push_back(out.size());
        out += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    // Objects 1 to 3 are the catalog, the page tree and the font. Page i is then object 4 + 2i and
    // its content 5 + 2i, so two pages give "4 0 R 6 0 R " here. Another object put in ahead of
    // the pages would shift all these numbers.
    QByteArray kids;
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Count " + QByteArray::number(pages) + " /Kids [" + kids + "] >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const QByteArray box =
        "[0 0 " + QByteArray::number(pointSize.width()) + ' ' + QByteArray::number(pointSize.height()) + ']';
    for (int i = 0; i < pages; ++i) {
        object("<< /Type /Page /Parent 2 0 R /MediaBox " + box + " /Resources << /Font << /F1 3 0 R >> >> /Contents " +
               QByteArray::number(5 + 2 * i) + " 0 R >>");
        // PDF coordinates start at the bottom left, so height - 72 puts the baseline an inch below
        // the top edge: 792 gives 720. The text goes into the parentheses unescaped, so texts(i)
        // must return Latin-1 without backslashes or unbalanced parentheses.
        const QByteArray text = "BT /F1 12 Tf 72 " + QByteArray::number(pointSize.height() - 72) + " Td (" +
                                texts(i).toLatin1() + ") Tj ET";
        // Length counts the content alone, not the line breaks that set it off from the stream
        // keywords.
        object("<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream");
    }
    const qsizetype xref = out.size();
    // The table also has an entry for object 0, the head of the free list, hence size() + 1: two
    // pages make seven objects and a count of 8.
    out += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    // An xref entry must be exactly 20 bytes, here a ten-digit offset and ten characters more,
    // because readers find an entry by multiplying. The space before the line break is part of
    // that length.
    for (qsizetype at : offsets)
        out += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// Page counts from 1, and 0 reads the whole file. The page options have to come before the file
// name, and "-" sends the text to standard output. simplified() turns line and page breaks into
// single spaces, so a sentence wrapped on the page still matches in one piece.
QString pdfText(const QString& file, int page = 0)
{
    QStringList args{file, QStringLiteral("-")};
    if (page)
        args = QStringList{QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page)} +
               args;
    return runProcess(QStringLiteral("pdftotext"), args).out.simplified();
}

// Takes the number after "Pages:" in pdfinfo's output, or -1 if there is no such line, which no
// expected count equals.
int pdfPages(const QString& file)
{
    const QString info = runProcess(QStringLiteral("pdfinfo"), {file}).out;
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// The pictures in a PDF as pdfimages lists them: the encoding of each ("image" is kept exact,
// "jpeg" is not); an image's transparency mask is a row of its own and is left out.
QStringList pictureEncodings(const QString& file)
{
    QStringList found;
    // The columns are padded with spaces, so each row is simplified before it is cut. Counting
    // from 0, field 2 is the type and field 8 the encoding: "1 0 image 120 80 rgb 3 8 image no"
    // gives "image". The heading and the rule below it drop out because their field 2 is something
    // else.
    for (const QString& row : runProcess(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file}).out.split('\n'))
        if (row.simplified().section(QLatin1Char(' '), 2, 2) == QLatin1String("image"))
            found << row.simplified().section(QLatin1Char(' '), 8, 8);
    return found;
}

// Gives, for instance, "T-1 · Lodging · hotel.png · 1 of 2". The two strings go in first and the
// numbers after them, so neither string may contain a place marker such as %1, which the later
// arg() calls would fill.
QString caption(const QString& expense, const QString& file, int k, int n)
{
    return QStringLiteral("T-1 · %1 · %2 · %3 of %4").arg(expense, file).arg(k).arg(n);
}

// A run of the tool as a user starts it, with the most memory it held at once.
struct MeasuredRun {
    int code = -1;
    QString err;
    long peakMB = 0;
};

MeasuredRun measured(const QStringList& args)
{
    QTemporaryDir dir;
    const QString peak = dir.filePath(QStringLiteral("peak"));
    // The measuring tool gets the file for its result first, then the command to run. What is
    // measured is therefore the report tool's own process, not the memory this test used to build
    // the receipt.
    const ::ToolRun run =
        runProcess(QStringLiteral(PEAK_MEMORY_TOOL), QStringList{peak, QStringLiteral(ROADFARER_REPORT_TOOL)} + args);
    QFile kib(peak);
    kib.open(QIODevice::ReadOnly);
    // The figure is read as KiB and divided down to whole MB. It has to be read before dir goes
    // out of scope, since that deletes the folder and the file in it.
    return {run.exitCode, run.err, kib.readAll().trimmed().toLong() / 1024};
}

class ReceiptPages : public ReportFixture {
public:
    // Public because the seed functions of the parameterized tests call it from outside the class.
    // An expense is given by its index, which the captions show as 0 Lodging, 1 Meals and 2 Fuel
    // Cost; nullopt files the receipt under the trip itself, captioned "Trip".
    void add(std::optional<int> expense, const QString& name, const QByteArray& bytes)
    {
        auto db = folder.open();
        receipts::add(*db, QStringLiteral("T-1"), expense, name, bytes);
    }

protected:
    QStringList reportArgs(const QString& out) const
    {
        return {QStringLiteral("--folder"), folder.path(), QStringLiteral("trip"),
                QStringLiteral("T-1"),      out,           QStringLiteral("--with-receipts")};
    }

    void SetUp() override
    {
        ReportFixture::SetUp();
        insertTrip(folder, TripRow{});
    }

    // T-1's trip report opened in its preview, as the Reports menu opens it.
    frmReportPreview* openTripReport()
    {
        // The commands are registered before the report is opened. The window returned may be
        // null, so callers assert it before use.
        RegisterReportCommands();
        QString tripID = QStringLiteral("T-1");
        OpenTripReport(&m_caller, tripID);
        return rptTripReport().window();
    }

private:
    // A member rather than a local of openTripReport(), so that it is still there while the test
    // works with the preview.
    QWidget m_caller;
};

TEST_F(ReceiptPages, APdfReceiptKeepsItsOwnPagesAndTextAfterItsCaption)
{
    add(0, QStringLiteral("hotel.png"), picture(Qt::blue));
    add(2, QStringLiteral("fuel.pdf"),
        pdf(2, [](int i) { return i ? QStringLiteral("Fuel, page two") : QStringLiteral("Fuel, pump 4"); }));
    const QString out = folder.path() + QStringLiteral("/with.pdf");
    const ToolRun run = runTool(reportArgs(out));
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // The report, the picture, the PDF's caption page and its two pages.
    ASSERT_EQ(pdfPages(out), 5);
    // The caption counts receipts, not pages: fuel.pdf is 2 of 2 although it takes up pages 3 to
    // 5.
    EXPECT_TRUE(pdfText(out, 2).contains(caption(QStringLiteral("Lodging"), QStringLiteral("hotel.png"), 1, 2)));
    EXPECT_TRUE(pdfText(out, 3).contains(caption(QStringLiteral("Fuel Cost"), QStringLiteral("fuel.pdf"), 2, 2)));
    EXPECT_TRUE(pdfText(out, 3).contains(QStringLiteral("its 2 pages follow")));
    // Compared for equality, not with contains(), so a caption or anything else added to the
    // receipt's own pages would fail here.
    EXPECT_EQ(pdfText(out, 4), QStringLiteral("Fuel, pump 4"));
    EXPECT_EQ(pdfText(out, 5), QStringLiteral("Fuel, page two"));
    EXPECT_EQ(pictureEncodings(out), QStringList{QStringLiteral("image")})
        << "one picture, the PNG, kept exact; the PDF's pages are no pictures";

    // The same trip with its receipts still stored, to show that the option alone brings them in.
    const QString plain = folder.path() + QStringLiteral("/plain.pdf");
    ASSERT_EQ(
        runTool({QStringLiteral("--folder"), folder.path(), QStringLiteral("trip"), QStringLiteral("T-1"), plain}).code,
        0);
    EXPECT_EQ(pdfPages(plain), 1) << "without the option, the report alone";
}

// Ticking the box rebuilds the document in place: one page becomes five (the report, the picture,
// the PDF's caption page and its two pages), and unticking takes it back to one. The text of page
// 5 shows that the export holds the receipt's real second page, and the empty responder that
// nothing was asked along the way.
TEST_F(ReceiptPages, ThePreviewAddsThemWhenAskedAndExportsThePdfReceiptsOwnPages)
{
    add(0, QStringLiteral("hotel.png"), picture(Qt::blue));
    add(2, QStringLiteral("fuel.pdf"), pdf(2, [](int i) { return QStringLiteral("Fuel, page %1").arg(i + 1); }));
    Responder responder;
    frmReportPreview* window = openTripReport();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->document().pages.size(), 1u);
    auto* with = window->findChild<QCheckBox*>(QStringLiteral("chkWithReceipts"));
    ASSERT_TRUE(with);
    with->setChecked(true);
    EXPECT_EQ(window->document().pages.size(), 5u);
    const QString out = folder.path() + QStringLiteral("/preview.pdf");
    window->exportPdf(out);
    EXPECT_EQ(pdfPages(out), 5);
    EXPECT_EQ(pdfText(out, 5), QStringLiteral("Fuel, page 2"));
    with->setChecked(false);
    EXPECT_EQ(window->document().pages.size(), 1u);
    EXPECT_TRUE(responder.asked().empty());
}

// The tool, started from a folder whose Qt finds no image format plugins beside the platform's.
QString toolWithoutImagePlugins(const QTemporaryDir& dir)
{
    // A copy, because Qt looks for qt.conf beside the running executable. The caller owns dir and
    // must keep it until the tool has finished.
    const QString tool = dir.filePath(QStringLiteral("roadfarer-report"));
    EXPECT_TRUE(QFile::copy(QStringLiteral(ROADFARER_REPORT_TOOL), tool));
    QDir(dir.path()).mkdir(QStringLiteral("plugins"));
    const QDir system(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    // The other plugin kinds are linked in, since the tool still needs them to start, the platform
    // plugin among them. PNG keeps working without imageformats because Qt Gui reads it by itself.
    for (const QString& kind : system.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (kind != QLatin1String("imageformats"))
            QFile::link(system.filePath(kind), dir.filePath(QStringLiteral("plugins/") + kind));
    QFile conf(dir.filePath(QStringLiteral("qt.conf")));
    conf.open(QIODevice::WriteOnly);
    conf.write("[Paths]\nPlugins=" + QFile::encodeName(dir.filePath(QStringLiteral("plugins"))) + "\n");
    return tool;
}

struct Undrawable {
    const char* name;
    std::function<void(ReceiptPages&, const TestFolder&)> seed;
    bool withoutImagePlugins;
    // One entry for each page after the report, matched against the start of that page's text. A
    // PDF receipt that is drawn therefore adds entries for its own pages, as "Toll" does below.
    QStringList captions;  // every receipt, in order
    QString refused;       // the line on the refused receipt's page and on stderr
};

class UndrawableReceipts : public ReceiptPages, public ::testing::WithParamInterface<Undrawable> {};

TEST_P(UndrawableReceipts, AreNamedOnTheirPageAndTheToolFails)
{
    // Seeding runs in this process with the full set of plugins, so a WebP picture can be encoded
    // here even when the tool is then run without a decoder for it.
    GetParam().seed(*this, folder);
    QTemporaryDir toolDir;
    const QString tool =
        GetParam().withoutImagePlugins ? toolWithoutImagePlugins(toolDir) : QStringLiteral(ROADFARER_REPORT_TOOL);
    const QString out = folder.path() + QStringLiteral("/with.pdf");
    // Plain ToolRun is what runTool() results are held in inside the fixture; the leading ::
    // selects the global type that runProcess() returns, with its exitCode.
    const ::ToolRun run = runProcess(tool, reportArgs(out));
    EXPECT_EQ(run.exitCode, 1);
    // The output is split so that the message has to be a whole line of its own, not part of a
    // longer one.
    EXPECT_TRUE(run.err.split(QLatin1Char('\n')).contains(GetParam().refused)) << run.err.toStdString();
    // The PDF is written in full even though the tool exits with 1. For DamagedBytes that is 1 + 4
    // pages: the report, a.png, the refused hotel.jpg, the caption of c.pdf and its one page.
    ASSERT_EQ(pdfPages(out), 1 + GetParam().captions.size()) << "the report and a page for every receipt";
    // Page 1 is the report and k starts at 0, so the first entry belongs to page 2.
    for (int k = 0; k < GetParam().captions.size(); ++k)
        EXPECT_TRUE(pdfText(out, k + 2).startsWith(GetParam().captions[k])) << pdfText(out, k + 2).toStdString();
    EXPECT_TRUE(pdfText(out).contains(GetParam().refused));
}

// The name of each case becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    ByReason, UndrawableReceipts,
    ::testing::Values(
        Undrawable{"DamagedBytes",
                   [](ReceiptPages& t, const TestFolder& folder) {
                       t.add(0, QStringLiteral("a.png"), picture(Qt::green));
                       t.add(0, QStringLiteral("hotel.jpg"), picture(Qt::red, "JPEG"));
                       t.add(std::nullopt, QStringLiteral("c.pdf"), pdf(1, [](int) { return QStringLiteral("Toll"); }));
                       // Overwrites bytes 301 to 309 with zeros and keeps the rest, so the length
                       // stays the same and only the checksum gives the damage away. The update
                       // touches Bytes alone and leaves the stored SHA-256 as it was.
                       folder.exec(QStringLiteral(
                           "UPDATE tblReceipts SET Bytes = substr(Bytes, 1, 300) || zeroblob(9) || substr(Bytes, 310) "
                           "WHERE FileName = 'hotel.jpg';"));
                   },
                   false,
                   {caption(QStringLiteral("Lodging"), QStringLiteral("a.png"), 1, 3),
                    caption(QStringLiteral("Lodging"), QStringLiteral("hotel.jpg"), 2, 3),
                    caption(QStringLiteral("Trip"), QStringLiteral("c.pdf"), 3, 3), QStringLiteral("Toll")},
                   QStringLiteral("hotel.jpg could not be drawn: its bytes do not match the SHA-256 stored when it "
                                  "was added")},
        Undrawable{"NoWebPDecoder",
                   [](ReceiptPages& t, const TestFolder&) {
                       t.add(0, QStringLiteral("hotel.webp"), picture(Qt::red, "WEBP"));
                       t.add(1, QStringLiteral("taxi.png"), picture(Qt::green));
                   },
                   true,
                   {caption(QStringLiteral("Lodging"), QStringLiteral("hotel.webp"), 1, 2),
                    caption(QStringLiteral("Meals"), QStringLiteral("taxi.png"), 2, 2)},
                   QStringLiteral("hotel.webp could not be drawn: no decoder for WebP is installed "
                                  "(qt6-image-formats-plugins)")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiptPages, ThePreviewSaysWhichReceiptItCouldNotDraw)
{
    add(0, QStringLiteral("hotel.png"), picture(Qt::blue));
    add(1, QStringLiteral("dinner.png"), picture(Qt::green));
    // One extra byte at the end would not stop a PNG from being decoded, so it is the checksum
    // that refuses this one.
    folder.exec(QStringLiteral("UPDATE tblReceipts SET Bytes = Bytes || x'00' WHERE FileName = 'dinner.png';"));
    Responder responder;
    frmReportPreview* window = openTripReport();
    ASSERT_TRUE(window);
    window->findChild<QCheckBox*>(QStringLiteral("chkWithReceipts"))->setChecked(true);
    // The refused receipt keeps its page: the report, hotel.png and dinner.png make three. The
    // message comes up once, while the box is being ticked.
    EXPECT_EQ(window->document().pages.size(), 3u);
    ASSERT_EQ(responder.asked().size(), 1u);
    EXPECT_EQ(responder.asked().front().text,
              QStringLiteral("dinner.png could not be drawn: its bytes do not match the SHA-256 stored when it was "
                             "added."));
}

// What a receipt at the limits of what is accepted costs the tool: each is drawn (or, a PDF,
// copied) one at a time and let go, so the peak stays far below the receipt's pixels at print
// size. The bound is for the test build: its sanitizer keeps up to 256 MB of freed memory in
// quarantine besides its shadow (without the quarantine each run peaks at 110 to 160 MB).
constexpr long kMostMB = 640;

// The bytes are given as a function because the parameters are built when the test program
// registers its tests. The large data is thus made only when its own case runs.
struct LargeReceipt {
    const char* name;
    QString file;
    std::function<QByteArray()> bytes;
    int pages;  // of the whole report
};

class LargeReceipts : public ReceiptPages, public ::testing::WithParamInterface<LargeReceipt> {};

TEST_P(LargeReceipts, AreWrittenInBoundedMemory)
{
    add(0, GetParam().file, GetParam().bytes());
    const QString out = folder.path() + QStringLiteral("/with.pdf");
    const MeasuredRun run = measured(reportArgs(out));
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(pdfPages(out), GetParam().pages);
    EXPECT_LT(run.peakMB, kMostMB);
    // Printed on success too, so that the log shows how close each case comes to the bound.
    std::printf("%s: peak %ld MB\n", GetParam().name, run.peakMB);
}

INSTANTIATE_TEST_SUITE_P(
    AtTheLimits, LargeReceipts,
    ::testing::Values(LargeReceipt{"ThreeThousandPages", QStringLiteral("ledger.pdf"),
                                   [] { return pdf(3000, [](int i) { return QStringLiteral("Line %1").arg(i + 1); }); },
                                   1 + 1 + 3000},
                      LargeReceipt{"HugePage", QStringLiteral("plan.pdf"),
                                   [] {
                                       // 14400 points at 72 to the inch is a page 200 inches
                                       // square.
                                       return pdf(
                                           1, [](int) { return QStringLiteral("Site plan"); }, QSizeF(14400, 14400));
                                   },
                                   1 + 1 + 1},
                      LargeReceipt{"HundredMegapixels", QStringLiteral("photo.jpg"),
                                   [] {
                                       // 10000 x 10000 pixels of three bytes take about 286 MB
                                       // here before encoding, but in the test's process, which is
                                       // not the one measured. A picture shares its page with its
                                       // caption, hence two pages in all.
                                       QImage image(10000, 10000, QImage::Format_RGB888);
                                       image.fill(Qt::darkCyan);
                                       return encoded(image, "JPEG");
                                   },
                                   1 + 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
