// A CSV file as spreadsheets and our own export write it: its encoding and separator found from
// the bytes, then split into rows of fields, each row with the line it starts on.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace imports {

struct CsvRow {
    int line = 0;  // 1 for the file's first line
    QStringList fields;
    bool unclosedQuote = false;  // the file ended inside a quoted field
};

struct CsvFile {
    QString encoding;  // "UTF-8 with BOM", "UTF-8" or "Latin-1 (not valid UTF-8)"
    bool latin1 = false;
    QChar separator = QLatin1Char(',');
    std::vector<CsvRow> rows;  // the header first; blank lines left out
};

// UTF-8 with or without a byte-order mark, else Latin-1; the separator (comma, semicolon or
// tab) the header line holds most of outside quotes; fields quoted with doubled quotes and line
// breaks inside; lines ending in CR LF or LF.
CsvFile readCsv(const QByteArray& bytes);

// A separator's name as the preview shows it: "comma", "semicolon", "tab".
QString separatorName(QChar separator);

}  // namespace imports
