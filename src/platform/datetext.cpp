// The one short date format.
#include "platform/datetext.h"

namespace platform {

QString shortDateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Two-digit years would read back a century off (1/5/24 as 1924), outside the boxes' range.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString shortDateText(const QDate& date, const QLocale& locale)
{
    return date.isValid() ? locale.toString(date, shortDateFormat(locale)) : QString();
}

}  // namespace platform
