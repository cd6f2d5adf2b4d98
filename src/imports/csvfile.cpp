// Reading a CSV file: encoding, separator, and the rows of fields.
#include "imports/csvfile.h"

#include <QStringDecoder>
#include <array>

namespace imports {

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

struct Decoded {
    QString text;
    QString encoding;
    bool latin1 = false;
};

// Tries UTF-8 first because Latin-1 accepts any bytes and could never be ruled out. The BOM is cut
// off in both cases.
Decoded decode(const QByteArray& bytes)
{
    const bool bom = bytes.startsWith(kBom);
    const QByteArray body = bom ? bytes.mid(kBom.size()) : bytes;
    // Stateless makes a sequence cut short at the end of the bytes an error instead of input kept
    // for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Turning the result into a QString runs the decoding, so hasError() has to be asked after
    // this line.
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return {text, bom ? QStringLiteral("UTF-8 with BOM") : QStringLiteral("UTF-8"), false};
    return {QString::fromLatin1(body), QStringLiteral("Latin-1 (not valid UTF-8)"), true};
}

// The separator the first line uses most, counted outside quotes; a comma when it holds none.
QChar detectSeparator(const QString& text)
{
    const std::array<QChar, 3> candidates{QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
    std::array<int, 3> counts{};
    bool quoted = false;
    for (const QChar c : text) {
        // A doubled quote flips the flag twice and leaves it as it was; a line break inside quotes
        // does not end the count.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted)
            for (size_t i = 0; i < candidates.size(); ++i)
                counts[i] += c == candidates[i] ? 1 : 0;
    }
    size_t best = 0;
    // Only a strictly higher count wins, so ties go to the earlier candidate: counts of 2, 2 and 0
    // give the comma.
    for (size_t i = 1; i < counts.size(); ++i)
        if (counts[i] > counts[best])
            best = i;
    return candidates[best];
}

// Splits the text into rows as RFC 4180 reads them, with the separator found.
class Splitter {
public:
    Splitter(const QString& text, QChar separator) : m_text(text), m_separator(separator) {}

    std::vector<CsvRow> rows()
    {
        while (m_at < m_text.size())
            readRow();
        // Moves the rows out, so a Splitter is good for one call.
        return std::move(m_rows);
    }

private:
    // Gives a null character past the end, so looking ahead needs no bounds check.
    QChar peek(qsizetype offset = 0) const { return m_at + offset < m_text.size() ? m_text[m_at + offset] : QChar(); }

    // A line break at the cursor (CR LF, LF or CR): passed, and counted.
    bool takeLineBreak()
    {
        if (peek() == QLatin1Char('\r')) {
            m_at += peek(1) == QLatin1Char('\n') ? 2 : 1;
        } else if (peek() == QLatin1Char('\n')) {
            ++m_at;
        } else {
            return false;
        }
        ++m_line;
        return true;
    }

    // Starts on the opening quote and stops just past the closing one. A doubled quote stands for
    // one: "a""b" gives a"b.
    void readQuoted(QString& field, CsvRow& row)
    {
        ++m_at;  // the opening quote
        while (m_at < m_text.size()) {
            if (peek() == QLatin1Char('"')) {
                if (peek(1) != QLatin1Char('"')) {
                    ++m_at;
                    return;
                }
                field += QLatin1Char('"');
                m_at += 2;
            } else if (takeLineBreak()) {
                field += QLatin1Char('\n');
            } else {
                field += m_text[m_at++];
            }
        }
        row.unclosedQuote = true;
    }

    void readRow()
    {
        CsvRow row;
        // Taken before reading, since line breaks inside quotes move m_line on while the row is
        // still open.
        row.line = m_line;
        QString field;
        while (m_at < m_text.size()) {
            if (takeLineBreak())
                break;
            const QChar c = m_text[m_at];
            if (c == m_separator) {
                row.fields << field;
                field.clear();
                ++m_at;
            } else if (c == QLatin1Char('"') && field.isEmpty()) {
                readQuoted(field, row);
            } else {
                // A quote after other text lands here and is kept as it is: ab"c" stays ab"c".
                field += c;
                ++m_at;
            }
        }
        // The last field has no separator after it, so it is added here; "a," gives "a" and an
        // empty field.
        row.fields << field;
        // Drops blank lines, which still count in the line numbers. A line holding just a
        // separator has two fields and stays.
        if (row.fields.size() > 1 || !row.fields.first().trimmed().isEmpty() || row.unclosedQuote)
            m_rows.push_back(std::move(row));
    }

    const QString& m_text;
    QChar m_separator;
    qsizetype m_at = 0;
    int m_line = 1;
    std::vector<CsvRow> m_rows;
};

}  // namespace

CsvFile readCsv(const QByteArray& bytes)
{
    const Decoded decoded = decode(bytes);
    CsvFile file;
    file.encoding = decoded.encoding;
    file.latin1 = decoded.latin1;
    file.separator = detectSeparator(decoded.text);
    file.rows = Splitter(decoded.text, file.separator).rows();
    return file;
}

QString separatorName(QChar separator)
{
    if (separator == QLatin1Char(';'))
        return QStringLiteral("semicolon");
    if (separator == QLatin1Char('\t'))
        return QStringLiteral("tab");
    return QStringLiteral("comma");
}

}  // namespace imports
