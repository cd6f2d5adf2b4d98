// The RTF reader: the text and formats it keeps, what it skips, and broken input.
#include "app/rtfreader.h"
#include "common/cputime.h"
#include "common/testfolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char* name;
    QByteArray rtf;
    bool ok;
    QString text;  // plain text, paragraphs joined by \n
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class RtfText : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfText, ReadsTheTextItShouldAndNothingElse)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("old"));
    EXPECT_EQ(rtf::read(GetParam().rtf, &document), GetParam().ok);
    EXPECT_EQ(document.toPlainText(), GetParam().text);
}

const TextCase kTextCases[] = {
    {"Paragraphs", R"({\rtf1 One\par Two\par})", true, "One\nTwo"},
    {"ParagraphWithoutClosingPar", R"({\rtf1 One\par Two})", true, "One\nTwo"},
    {"Tables", R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}{\stylesheet{\s0 Normal;}}Hi})", true,
     "Hi"},
    {"IgnorableDestination", R"({\rtf1{\*\generator Writer 1.0;}{\*\unknownthing junk}Hi})", true, "Hi"},
    {"UnknownWordsSkipped", R"({\rtf1\viewkind4\wibble42 Hi})", true, "Hi"},
    {"EscapedSymbols", R"({\rtf1 a\\b\{c\}})", true, "a\\b{c}"},
    {"HexCp1252", R"({\rtf1 caf\'e9 \'80})", true, QStringLiteral("caf\u00E9 \u20AC")},
    {"UnicodeWithFallback", R"({\rtf1 \u169?\u8212? x})", true, QStringLiteral("\u00A9\u2014 x")},
    {"UnicodeNegative", R"({\rtf1 \u-3913?})", true, QStringLiteral("\uF0B7")},
    {"UnicodeSkipCount", R"({\rtf1\uc2 \u233xyz})", true, QStringLiteral("\u00E9z")},
    {"SurrogatePair", R"({\rtf1 \u-10179?\u-8704?})", true, QStringLiteral("\U0001F600")},
    {"Specials", R"({\rtf1 a\tab b\line c\emdash d\~e})", true, QStringLiteral("a\tb\nc\u2014d e")},
    {"LineBreaksInSourceIgnored", "{\\rtf1 on\r\ne}", true, "one"},
    {"TrailingAfterOuterGroup", R"({\rtf1 Hi}garbage{)", true, "Hi"},
    {"BinarySkipped", "{\\rtf1 a\\bin3 xyzb}", true, "ab"},
    {"HugeParameter", R"({\rtf1\fs99999999999999 big \cf99999 x})", true, "big x"},
    {"BrokenHexDropped", R"({\rtf1 a\'zzb})", true, "azzb"},
    {"Empty", "", false, ""},
    {"NotRtf", "Hello world", false, ""},
    {"UnclosedGroup", R"({\rtf1 {\b bold} text)", false, ""},
    {"TrailingBackslash", "{\\rtf1 a\\", false, ""},
    {"TooDeep", QByteArray("{\\rtf1 ") + QByteArray(5000, '{') + "x" + QByteArray(5000, '}') + "}", false, ""},
    {"ControlBytesDropped", QByteArray("{\\rtf1 \x00\x01\xff}", 11), true, QStringLiteral("\u00FF")},
};

INSTANTIATE_TEST_SUITE_P(Cases, RtfText, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The format of the character at the start of the first run holding `word`.
QTextCharFormat formatOf(const QTextDocument& document, const QString& word)
{
    QTextCursor cursor = document.find(word);
    EXPECT_FALSE(cursor.isNull()) << word.toStdString();
    cursor.setPosition(cursor.selectionStart() + 1);
    return cursor.charFormat();
}

TEST(RtfFormats, BoldItalicUnderlineSizeColourFontAndAlignment)
{
    QTextDocument document;
    ASSERT_TRUE(rtf::read(R"({\rtf1\deff0{\fonttbl{\f0 Arial;}{\f1 Courier New;}}{\colortbl ;\red0\green0\blue192;}
\pard\qc\b\fs28 Title\b0\par
\pard plain {\i slanted} \ul under\ulnone  \cf1 blue\cf0  \f1 mono\f0  \fs16 small\par
\plain after})",
                          &document));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Title\nplain slanted under blue mono small\nafter"));
    EXPECT_EQ(formatOf(document, "Title").fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(formatOf(document, "Title").fontPointSize(), 14.0);
    EXPECT_EQ(document.firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(document.firstBlock().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(formatOf(document, "plain").fontWeight(), QFont::Normal);
    EXPECT_TRUE(formatOf(document, "slanted").fontItalic());
    EXPECT_FALSE(formatOf(document, "under").fontItalic()) << "the group restored the format";
    EXPECT_TRUE(formatOf(document, "under").fontUnderline());
    EXPECT_FALSE(formatOf(document, "blue").fontUnderline());
    EXPECT_EQ(formatOf(document, "blue").foreground().color(), QColor(0, 0, 192));
    EXPECT_FALSE(formatOf(document, "mono").hasProperty(QTextFormat::ForegroundBrush)) << "colour 0 is automatic";
    EXPECT_EQ(formatOf(document, "mono").fontFamilies().toStringList(), QStringList{"Courier New"});
    EXPECT_EQ(formatOf(document, "small").fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_DOUBLE_EQ(formatOf(document, "small").fontPointSize(), 8.0);
    EXPECT_DOUBLE_EQ(formatOf(document, "after").fontPointSize(), 12.0) << "plain returns to the default size";
}

TEST(RtfFile, MissingUnreadableAndOurOwnAboutFile)
{
    TestFolder folder(false);
    QTextDocument document;
    document.setPlainText(QStringLiteral("old"));
    EXPECT_FALSE(rtf::readFile(folder.path() + QStringLiteral("/text/About.rtf"), &document));
    EXPECT_TRUE(document.isEmpty());
    EXPECT_FALSE(rtf::readFile(folder.path(), &document)) << "a folder";
    EXPECT_FALSE(rtf::read("{\\rtf1 x}", nullptr));

    ASSERT_TRUE(rtf::readFile(QStringLiteral(ROADFARER_RESOURCES "/text/About.rtf"), &document));
    EXPECT_TRUE(document.toPlainText().startsWith(QStringLiteral("Roadfarer\n")));
    EXPECT_FALSE(document.toPlainText().contains(QLatin1Char('\\'))) << "no control word leaks into the text";
}

}  // namespace

namespace {

struct Shape {
    const char* name;
    QByteArray piece;  // repeated until the file is as large as the reader accepts
    QString text;      // what one piece reads as
};

// The longest stretch of text in which the box finds no place to end a line.
int longestUnbroken(const QString& text)
{
    int longest = 0, run = 0;
    for (const QChar c : text) {
        const bool breaks = c == u' ' || c == u'\t' || c == u'-' || c == QChar::LineSeparator ||
                            c == QChar::ParagraphSeparator || c == u'\u200B' || c == u'\n';
        run = breaks ? 0 : run + 1;
        longest = qMax(longest, run);
    }
    return longest;
}

// An RTF file of one shape's piece repeated until it is as long as `size` allows.
QByteArray fileOfShape(const Shape& shape, qint64 size, int* pieces)
{
    QByteArray text = "{\\rtf1\\ansi ";
    *pieces = 0;
    for (; text.size() + shape.piece.size() + 1 <= size; ++*pieces)
        text += shape.piece;
    return text + '}';
}

// Writes `text` to `path`, then reads it into a box and shows it as the About window does;
// the processor time that took.
double readAndShow(const QString& path, const QByteArray& text, QTextEdit& box, bool* read)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        *read = false;
        return 0;
    }
    file.close();
    return processorSecondsOf([&] {
        *read = rtf::readFile(path, box.document());
        box.resize(600, 400);
        box.show();
        QCoreApplication::processEvents();
    });
}

}  // namespace

// The shapes of text that once made the About window take quadratic time: short formatted
// runs in one paragraph (10 s for 100 KB), and non-breaking spaces, which gave the box a line
// it could not break anywhere (53 s for 4 MB). The largest file the reader accepts reads back
// as the same text and never leaves the box a long line without a place to break it; and it
// costs about eight times what an eighth of it does, where quadratic time would cost 64 times.
// How long it takes is bench_rtf's figure.
TEST(RtfFile, TheLargestAcceptedFileOfEveryCostlyShapeOpensQuickly)
{
    const Shape shapes[] = {
        {"short runs", "{\\b a}{\\i b}", QStringLiteral("ab")},
        {"one-letter paragraphs", "a\\par ", QStringLiteral("a\n")},
        {"one unbroken word", "abcdefghij", QStringLiteral("abcdefghij")},
        {"non-breaking spaces and escapes", "\\u8364?\\'e9\\~", QStringLiteral("\u20AC\u00E9\u00A0")},
    };
    TestFolder folder(false);
    const QString path = folder.path() + QStringLiteral("/About.rtf");
    {
        // The first box shown sets up what every later one shares; that is left out.
        QTextEdit box;
        bool read = false;
        readAndShow(path, "{\\rtf1 Roadfarer}", box, &read);
        ASSERT_TRUE(read);
    }
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        int pieces = 0;
        bool read = false;
        double eighth = 0;
        {
            QTextEdit eighthBox;
            eighth = readAndShow(path, fileOfShape(shape, rtf::kLargestFile / 8, &pieces), eighthBox, &read);
            ASSERT_TRUE(read);
        }
        QTextEdit box;
        const double whole = readAndShow(path, fileOfShape(shape, rtf::kLargestFile, &pieces), box, &read);
        ASSERT_TRUE(read);
        RecordProperty(std::string("growth_eightfold_") + shape.name,
                       QString::number(whole / eighth, 'f', 1).toStdString());
        EXPECT_LT(whole, 24 * eighth) << "an eighth in " << eighth << " s of processor time, the whole in " << whole
                                      << " s";
        // Raw text, because plain text turns non-breaking spaces into ordinary ones.
        const QString shown = box.document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
        QString expected = shape.text.repeated(pieces);
        if (expected.endsWith(u'\n'))
            expected.chop(1);  // the closing \par ends the last paragraph, it opens no new one
        EXPECT_EQ(QString(shown).remove(QChar(0x200B)), expected);
        EXPECT_LE(longestUnbroken(shown), 200);
        EXPECT_FALSE(box.document()->isUndoAvailable());
    }
}

// A file larger than the reader accepts shows an empty box, as a missing one does.
TEST(RtfFile, ALargerFileIsRefused)
{
    TestFolder folder(false);
    const QString path = folder.path() + QStringLiteral("/About.rtf");
    QByteArray text = "{\\rtf1 Roadfarer";
    text += QByteArray(rtf::kLargestFile - text.size() - 1, ' ') + '}';
    for (const bool larger : {false, true}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(larger ? text + ' ' : text);
        file.close();
        QTextDocument document;
        document.setPlainText(QStringLiteral("old"));
        EXPECT_EQ(rtf::readFile(path, &document), !larger);
        EXPECT_EQ(document.toPlainText().startsWith(QStringLiteral("Roadfarer")), !larger);
        EXPECT_EQ(document.isEmpty(), larger);
    }
}
