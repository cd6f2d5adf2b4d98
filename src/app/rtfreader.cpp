// Reads the subset of RTF our About file uses into a QTextDocument. One pass over the bytes
// with an explicit stack of group states, so deep or broken input cannot exhaust the stack.
#include "rtfreader.h"

#include <QColor>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <optional>
#include <vector>

namespace rtf {

namespace {

constexpr int kMaxDepth = 100;
constexpr int kDefaultHalfPoints = 24;
constexpr int kLongestUnbrokenRun = 200;  // wider than any window shows on one line

enum class Mode { Text, FontTable, ColorTable, Skip };

struct State {
    Mode mode = Mode::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = kDefaultHalfPoints;
    int color = 0;
    int font = -1;
    int unicodeSkip = 1;
    Qt::Alignment alignment = Qt::AlignLeft;
    int spaceBefore = 0;  // twips
    int spaceAfter = 0;
    int leftIndent = 0;
};

// The part of a group's state that decides how its characters look.
struct CharLook {
    bool bold, italic, underline;
    int halfPoints, color, font;
    bool operator==(const CharLook&) const = default;
};

// Windows-1252 differs from Latin-1 only in 0x80-0x9F.
char16_t fromCp1252(unsigned char c)
{
    static const char16_t high[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    return (c >= 0x80 && c < 0xA0) ? high[c - 0x80] : char16_t(c);
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A place where the text box may end a line. Non-breaking spaces and hyphens are not.
bool breaksLine(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'-' || c == QChar::LineSeparator || c == u'\u200B';
}

const QSet<QByteArray>& skippedDestinations()
{
    static const QSet<QByteArray> names = {"stylesheet",
                                           "info",
                                           "pict",
                                           "header",
                                           "headerl",
                                           "headerr",
                                           "headerf",
                                           "footer",
                                           "footerl",
                                           "footerr",
                                           "footerf",
                                           "fldinst",
                                           "object",
                                           "footnote",
                                           "annotation",
                                           "listtable",
                                           "listoverridetable",
                                           "rsidtbl",
                                           "generator",
                                           "themedata",
                                           "colorschememapping",
                                           "latentstyles",
                                           "datastore",
                                           "xmlnstbl",
                                           "filetbl",
                                           "revtbl",
                                           "bkmkstart",
                                           "bkmkend",
                                           "shp",
                                           "shpinst",
                                           "nonshppict",
                                           "xe",
                                           "tc"};
    return names;
}

class Reader {
public:
    Reader(const QByteArray& text, QTextDocument* document) : m_in(text), m_cursor(document) {}

    bool run();

private:
    void controlWord(const QByteArray& word, bool hasParam, int param);
    void controlSymbol(char c);
    void character(char16_t c);
    void closeGroup();
    void flush();
    void paragraph();
    QTextCharFormat charFormat();
    QTextBlockFormat blockFormat() const;

    State& state() { return m_stack.back(); }

    const QByteArray& m_in;
    qsizetype m_pos = 0;
    QTextCursor m_cursor;
    std::vector<State> m_stack;
    QString m_pending;
    int m_fallbackToSkip = 0;
    bool m_destinationMarked = false;  // after \*: an unknown destination is skipped
    bool m_groupStart = false;         // the first word of a group may name a destination
    int m_defaultFont = -1;
    QHash<int, QString> m_fonts;
    int m_tableFont = -1;
    QString m_fontName;
    std::vector<QColor> m_colors;
    int m_red = -1, m_green = -1, m_blue = -1;
    bool m_emptyLastBlock = false;
    int m_unbroken = 0;                             // characters since the last place a line may break
    std::optional<QTextBlockFormat> m_blockFormat;  // the one the current paragraph has
    std::optional<CharLook> m_look;                 // what m_charFormat was built for
    QTextCharFormat m_charFormat;
};

bool Reader::run()
{
    while (m_pos < m_in.size() && QChar::isSpace(uchar(m_in[m_pos])))
        ++m_pos;
    if (!m_in.mid(m_pos, 5).startsWith("{\\rtf"))
        return false;

    while (m_pos < m_in.size()) {
        const char c = m_in[m_pos++];
        if (c == '{') {
            flush();
            if (m_stack.size() >= kMaxDepth)
                return false;
            m_stack.push_back(m_stack.empty() ? State{} : m_stack.back());
            m_groupStart = true;
            m_destinationMarked = false;
            continue;
        }
        if (m_stack.empty())
            return false;
        if (c == '}') {
            closeGroup();
            if (m_stack.empty())
                break;  // the outer group closed: whatever follows is not ours
            continue;
        }
        if (c == '\\') {
            if (m_pos >= m_in.size())
                return false;
            const char next = m_in[m_pos];
            if (!isLetter(next)) {
                ++m_pos;
                controlSymbol(next);
                continue;
            }
            QByteArray word;
            while (m_pos < m_in.size() && isLetter(m_in[m_pos]) && word.size() < 32)
                word += m_in[m_pos++];
            bool negative = false;
            if (m_pos < m_in.size() && m_in[m_pos] == '-') {
                negative = true;
                ++m_pos;
            }
            bool hasParam = false;
            qint64 value = 0;
            while (m_pos < m_in.size() && isDigit(m_in[m_pos])) {
                hasParam = true;
                if (value < 1'000'000'000)
                    value = value * 10 + (m_in[m_pos] - '0');
                ++m_pos;
            }
            if (m_pos < m_in.size() && m_in[m_pos] == ' ')
                ++m_pos;
            controlWord(word, hasParam, int(negative ? -value : value));
            m_groupStart = false;
            continue;
        }
        if (uchar(c) < 0x20 && c != '\t')
            continue;  // line ends of the source, and stray control bytes
        m_groupStart = false;
        character(fromCp1252(uchar(c)));
    }
    if (!m_stack.empty())
        return false;
    flush();
    // A closing \par leaves an empty last paragraph that the text never had.
    if (m_emptyLastBlock && m_cursor.block().length() == 1 && m_cursor.blockNumber() > 0)
        m_cursor.deletePreviousChar();
    return true;
}

void Reader::closeGroup()
{
    flush();
    const State closing = m_stack.back();
    if (closing.mode == Mode::FontTable && m_tableFont >= 0 && !m_fontName.trimmed().isEmpty()) {
        // A font entry without its closing semicolon still names its font.
        m_fonts.insert(m_tableFont, m_fontName.trimmed());
    }
    if (closing.mode == Mode::FontTable || closing.mode == Mode::ColorTable)
        m_look.reset();  // the tables the formats are built from have changed
    if (closing.mode == Mode::FontTable)
        m_fontName.clear();
    m_stack.pop_back();
    m_fallbackToSkip = 0;
}

void Reader::controlWord(const QByteArray& word, bool hasParam, int param)
{
    State& s = state();
    m_fallbackToSkip = 0;

    const bool destinationWord = m_groupStart;
    if (destinationWord && word == "fonttbl") {
        s.mode = Mode::FontTable;
        return;
    }
    if (destinationWord && word == "colortbl") {
        s.mode = Mode::ColorTable;
        m_colors.clear();
        return;
    }
    if (destinationWord && (m_destinationMarked || skippedDestinations().contains(word))) {
        s.mode = Mode::Skip;
        return;
    }
    if (s.mode == Mode::Skip)
        return;
    if (s.mode == Mode::ColorTable) {
        const int component = qBound(0, param, 255);
        if (word == "red")
            m_red = component;
        else if (word == "green")
            m_green = component;
        else if (word == "blue")
            m_blue = component;
        return;
    }
    if (s.mode == Mode::FontTable) {
        if (word == "f" && hasParam) {
            m_tableFont = param;
            m_fontName.clear();
        }
        return;
    }

    if (word == "par") {
        paragraph();
        return;
    }
    flush();
    if (word == "b")
        s.bold = !hasParam || param != 0;
    else if (word == "i")
        s.italic = !hasParam || param != 0;
    else if (word == "ul")
        s.underline = !hasParam || param != 0;
    else if (word == "ulnone")
        s.underline = false;
    else if (word == "fs" && hasParam)
        s.halfPoints = qBound(2, param, 3276);
    else if (word == "cf")
        s.color = param;
    else if (word == "f" && hasParam)
        s.font = param;
    else if (word == "deff" && hasParam)
        m_defaultFont = param;
    else if (word == "uc" && hasParam)
        s.unicodeSkip = qBound(0, param, 8);
    else if (word == "plain") {
        s.bold = s.italic = s.underline = false;
        s.halfPoints = kDefaultHalfPoints;
        s.color = 0;
        s.font = -1;
    } else if (word == "pard") {
        s.alignment = Qt::AlignLeft;
        s.spaceBefore = s.spaceAfter = s.leftIndent = 0;
    } else if (word == "ql")
        s.alignment = Qt::AlignLeft;
    else if (word == "qc")
        s.alignment = Qt::AlignHCenter;
    else if (word == "qr")
        s.alignment = Qt::AlignRight;
    else if (word == "qj")
        s.alignment = Qt::AlignJustify;
    else if (word == "sb")
        s.spaceBefore = qBound(0, param, 20000);
    else if (word == "sa")
        s.spaceAfter = qBound(0, param, 20000);
    else if (word == "li")
        s.leftIndent = qBound(0, param, 20000);
    else if (word == "line")
        character(QChar::LineSeparator);
    else if (word == "tab")
        character(u'\t');
    else if (word == "emdash")
        character(u'\u2014');
    else if (word == "endash")
        character(u'\u2013');
    else if (word == "bullet")
        character(u'\u2022');
    else if (word == "lquote")
        character(u'\u2018');
    else if (word == "rquote")
        character(u'\u2019');
    else if (word == "ldblquote")
        character(u'\u201C');
    else if (word == "rdblquote")
        character(u'\u201D');
    else if (word == "u" && hasParam) {
        // RTF writes code units as signed 16-bit numbers; a fallback text follows.
        character(char16_t(param < 0 ? param + 65536 : param));
        m_fallbackToSkip = s.unicodeSkip;
    } else if (word == "bin" && hasParam) {
        m_pos = qMin(m_in.size(), m_pos + qMax(0, param));
    }
}

void Reader::controlSymbol(char c)
{
    switch (c) {
    case '\\':
    case '{':
    case '}':
        character(char16_t(uchar(c)));
        break;
    case '~':
        character(u'\u00A0');
        break;
    case '_':
        character(u'\u2011');
        break;
    case '*':
        m_destinationMarked = true;
        return;
    case '\r':
    case '\n':
        paragraph();
        break;
    case '\'': {
        const int hi = m_pos < m_in.size() ? hexValue(m_in[m_pos]) : -1;
        const int lo = m_pos + 1 < m_in.size() ? hexValue(m_in[m_pos + 1]) : -1;
        if (hi < 0 || lo < 0)
            break;  // a broken escape is dropped, the text after it stays
        m_pos += 2;
        character(fromCp1252(uchar(hi * 16 + lo)));
        break;
    }
    default:
        break;
    }
    m_groupStart = false;
}

void Reader::character(char16_t c)
{
    State& s = state();
    if (m_fallbackToSkip > 0) {
        --m_fallbackToSkip;
        return;
    }
    switch (s.mode) {
    case Mode::Skip:
        return;
    case Mode::FontTable:
        if (c == u';') {
            if (m_tableFont >= 0)
                m_fonts.insert(m_tableFont, m_fontName.trimmed());
            m_fontName.clear();
            m_tableFont = -1;
        } else {
            m_fontName += QChar(c);
        }
        return;
    case Mode::ColorTable:
        if (c == u';') {
            // An entry without components is the automatic colour.
            m_colors.push_back(m_red < 0 && m_green < 0 && m_blue < 0
                                   ? QColor()
                                   : QColor(qMax(0, m_red), qMax(0, m_green), qMax(0, m_blue)));
            m_red = m_green = m_blue = -1;
        }
        return;
    case Mode::Text:
        m_emptyLastBlock = false;
        m_pending += QChar(c);
        // The text box breaks an overlong word by measuring it again from its start for every
        // line, which is quadratic; an invisible break opportunity now and then keeps it linear.
        m_unbroken = breaksLine(c) ? 0 : m_unbroken + 1;
        if (m_unbroken >= kLongestUnbrokenRun) {
            m_pending += QChar(u'\u200B');
            m_unbroken = 0;
        }
        return;
    }
}

void Reader::flush()
{
    if (m_pending.isEmpty() || m_stack.empty())
        return;
    // Setting an unchanged paragraph format for every run of text would double the work.
    if (const QTextBlockFormat format = blockFormat(); !m_blockFormat || *m_blockFormat != format) {
        m_cursor.setBlockFormat(format);
        m_blockFormat = format;
    }
    m_cursor.insertText(m_pending, charFormat());
    m_pending.clear();
}

void Reader::paragraph()
{
    if (state().mode != Mode::Text)
        return;
    flush();
    const QTextBlockFormat format = blockFormat();
    if (m_blockFormat != format)
        m_cursor.setBlockFormat(format);  // a paragraph with no text has not set it yet
    m_cursor.insertBlock(format, charFormat());
    m_blockFormat = format;
    m_emptyLastBlock = true;
    m_unbroken = 0;
}

// Short runs alternate between few looks; building a format for each run cost more than
// inserting its text.
QTextCharFormat Reader::charFormat()
{
    const State& s = m_stack.back();
    const int font = s.font >= 0 ? s.font : m_defaultFont;
    const CharLook look{s.bold, s.italic, s.underline, s.halfPoints, s.color, font};
    if (m_look && *m_look == look)
        return m_charFormat;
    QTextCharFormat format;
    format.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(s.italic);
    format.setFontUnderline(s.underline);
    format.setFontPointSize(s.halfPoints / 2.0);
    if (s.color > 0 && s.color < int(m_colors.size()) && m_colors[s.color].isValid())
        format.setForeground(m_colors[s.color]);
    if (m_fonts.contains(font) && !m_fonts.value(font).isEmpty())
        format.setFontFamilies({m_fonts.value(font)});
    m_look = look;
    m_charFormat = format;
    return format;
}

QTextBlockFormat Reader::blockFormat() const
{
    const State& s = m_stack.back();
    QTextBlockFormat format;
    format.setAlignment(s.alignment);
    format.setTopMargin(s.spaceBefore / 15.0);
    format.setBottomMargin(s.spaceAfter / 15.0);
    format.setLeftMargin(s.leftIndent / 15.0);
    return format;
}

}  // namespace

bool read(const QByteArray& text, QTextDocument* document)
{
    if (!document)
        return false;
    document->clear();
    // One edit block: the document lays its text out once at the end instead of after every
    // run of formatted text, which made a long paragraph of short runs take quadratic time.
    // Undo is not kept for text the user never typed.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    bool read = false;
    {
        Reader reader(text, document);
        QTextCursor edit(document);
        edit.beginEditBlock();
        read = reader.run();
        edit.endEditBlock();
    }
    if (!read)
        document->clear();
    document->setUndoRedoEnabled(undo);
    return read;
}

bool readFile(const QString& path, QTextDocument* document)
{
    if (!document)
        return false;
    document->clear();
    QFile file(path);
    if (file.size() > kLargestFile || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.read(kLargestFile + 1);  // the file may have grown since
    return text.size() <= kLargestFile && read(text, document);
}

}  // namespace rtf
