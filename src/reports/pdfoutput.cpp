// The reports' PDFs: the writer's bytes passed on, and the Author appended as an update.
#include "pdfoutput.h"

#include "platform/appinfo.h"

#include <QPdfWriter>
#include <QRegularExpression>
#include <optional>

namespace report {

namespace {

// What is kept of each end of the file: the writer's document information and its trailer
// take a few hundred bytes.
constexpr qsizetype kEnd = 16 * 1024;

// A PDF text string that holds any text: UTF-16BE after its byte order mark, in hex.
QByteArray textString(const QString& text)
{
    QByteArray hex;
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return "<FEFF" + hex + ">";
}

// `dictionary` ("<< ... >>") with `entries` added before its end.
QByteArray withEntries(const QByteArray& dictionary, const QByteArray& entries)
{
    const qsizetype end = dictionary.lastIndexOf(">>");
    return dictionary.left(end) + entries + "\n" + dictionary.mid(end);
}

struct Ending {
    QByteArray trailer;  // the trailer's dictionary
    qint64 xref = 0;     // where the cross-reference table starts
    int info = 0;        // the document information's object number and generation
    int generation = 0;
};

std::optional<Ending> readEnding(const QByteArray& tail)
{
    static const QRegularExpression ending(QStringLiteral(R"(trailer\s*(<<.*>>)\s*startxref\s+(\d+)\s+%%EOF\s*$)"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch found = ending.match(QString::fromLatin1(tail));
    if (!found.hasMatch())
        return std::nullopt;
    static const QRegularExpression info(QStringLiteral(R"(/Info\s+(\d+)\s+(\d+)\s+R)"));
    const QRegularExpressionMatch reference = info.match(found.captured(1));
    if (!reference.hasMatch())
        return std::nullopt;
    return Ending{found.captured(1).toLatin1(), found.captured(2).toLongLong(), reference.captured(1).toInt(),
                  reference.captured(2).toInt()};
}

// The dictionary of the object as the head of the file holds it.
std::optional<QByteArray> readObject(const QByteArray& head, int object, int generation)
{
    const QRegularExpression body(
        QStringLiteral(R"((?:^|[\r\n])%1\s+%2\s+obj\s*(.*?)\s*endobj)").arg(object).arg(generation),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch found = body.match(QString::fromLatin1(head));
    const QByteArray dictionary = found.captured(1).toLatin1();
    if (!found.hasMatch() || !dictionary.startsWith("<<") || !dictionary.endsWith(">>"))
        return std::nullopt;
    return dictionary;
}

}  // namespace

PdfOutput::PdfOutput(QIODevice& target, PdfInfo info) : m_target(target), m_info(std::move(info))
{
    open(QIODevice::WriteOnly);
}

void PdfOutput::setUp(QPdfWriter& writer) const
{
    writer.setTitle(m_info.title);
    writer.setCreator(platform::appTitle());
}

qint64 PdfOutput::writeData(const char* data, qint64 size)
{
    if (m_head.size() < kEnd)
        m_head.append(data, std::min<qint64>(size, kEnd - m_head.size()));
    m_tail.append(data, size);
    if (m_tail.size() > 2 * kEnd)
        m_tail.remove(0, m_tail.size() - kEnd);
    const qint64 written = m_target.write(data, size);
    if (written > 0)
        m_written += written;
    return written;
}

void PdfOutput::finish()
{
    if (m_info.author.isEmpty())
        return;
    const std::optional<Ending> ending = readEnding(m_tail);
    const std::optional<QByteArray> info = ending ? readObject(m_head, ending->info, ending->generation) : std::nullopt;
    if (!info)
        return;
    // The update restates the document information under its own number and points back to the
    // writer's table: the objects before it stay where they are, and nothing is read back.
    const qint64 at = m_written + 1;
    QByteArray update = "\n" + QByteArray::number(ending->info) + " " + QByteArray::number(ending->generation) +
                        " obj\n" + withEntries(*info, "/Author " + textString(m_info.author)) + "\nendobj\n";
    const qint64 xref = m_written + update.size();
    update += "xref\n0 1\n0000000000 65535 f \n" + QByteArray::number(ending->info) + " 1\n" +
              QByteArray::number(at).rightJustified(10, '0') + " " +
              QByteArray::number(ending->generation).rightJustified(5, '0') + " n \n";
    update += "trailer\n" + withEntries(ending->trailer, "/Prev " + QByteArray::number(ending->xref)) +
              "\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    write(update);
}

}  // namespace report
