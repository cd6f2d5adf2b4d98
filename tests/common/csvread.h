// Reading CSV back in tests: RFC 4180, quoted fields may hold commas, doubled quotes and line breaks.
#pragma once

#include <QStringList>
#include <vector>

std::vector<QStringList> parseCsv(const QString& text);
