// Regional settings for the trip arithmetic tests: an English and a comma-decimal region, a scope
// that makes one of them the default locale, and texts written once in English form.
#pragma once

#include <QLocale>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

struct Region {
    const char* name;
    QLocale::Language language;
    QLocale::Territory territory;
};

inline void PrintTo(const Region& region, std::ostream* out)
{
    *out << region.name;
}

inline constexpr Region English{"English", QLocale::English, QLocale::UnitedStates};
inline constexpr Region German{"German", QLocale::German, QLocale::Germany};

inline auto BothRegions()
{
    return testing::Values(English, German);
}

// Makes a region the default locale and gives the previous default back when it ends.
class RegionScope {
public:
    explicit RegionScope(const Region& region) { QLocale::setDefault(QLocale(region.language, region.territory)); }
    ~RegionScope() { QLocale::setDefault(m_previous); }
    RegionScope(const RegionScope&) = delete;
    RegionScope& operator=(const RegionScope&) = delete;

private:
    QLocale m_previous;
};

// A number text written in English form, as the default locale writes it: "." becomes its
// decimal separator, "," its group separator and "$" its currency symbol.
inline QString Localized(const char* english)
{
    const QLocale locale;
    QString text;
    for (const QChar ch : QString::fromUtf8(english)) {
        if (ch == QLatin1Char('.'))
            text += locale.decimalPoint();
        else if (ch == QLatin1Char(','))
            text += locale.groupSeparator();
        else if (ch == QLatin1Char('$'))
            text += locale.currencySymbol();
        else
            text += ch;
    }
    return text;
}

// Test names "<region>_<row>" for tables run under both regions.
struct RegionRowName {
    template <typename Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const
    {
        return std::string(std::get<0>(info.param).name) + "_" + std::to_string(info.index);
    }
};
