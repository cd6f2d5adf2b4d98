// The test CSV reader.
#include "csvread.h"

std::vector<QStringList> parseCsv(const QString& text)
{
    // One row exists from the start, so rows.back() is valid before any line break is seen.
    std::vector<QStringList> rows(1);
    QString cell;
    bool quoted = false;
    // A byte-order mark at the start belongs to no cell.
    const qsizetype first = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    for (qsizetype i = first; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A doubled quote inside quotes stands for one: the second is added and stepped over,
            // so "a""b" in quotes reads as a"b.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
                cell += text[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                cell += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            rows.back() << cell;
            cell.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            rows.back() << cell;
            cell.clear();
            rows.emplace_back();
            ++i;
        } else {
            cell += c;
        }
    }
    // A line break at the end of the text has already opened a row that nothing filled, and it is
    // dropped here.
    if (rows.back().isEmpty() && cell.isEmpty())
        rows.pop_back();
    else if (!cell.isEmpty())
        rows.back() << cell;
    return rows;
}
