// Reading CSV back in tests: RFC 4180, quoted fields may hold commas, doubled quotes and line
// breaks; a leading byte-order mark is passed over.
#pragma once

#include <QStringList>
#include <vector>

std::vector<QStringList> parseCsv(const QString& text);
