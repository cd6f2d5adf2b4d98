// The trip list's 33 columns: their headings, widths and alignments, the fields they show, and
// the text a cell shows for its value.
#include "tripcolumns.h"

#include "platform/datetext.h"
#include "platform/money.h"
#include "platform/schema.h"
#include "trips/tripcalc.h"

#include <QDateTime>
#include <QLocale>

namespace trips {

namespace {

struct ColumnLook {
    const char* heading;
    int widthTwips;
    Qt::Alignment alignment;
};

constexpr Qt::Alignment Left = Qt::AlignLeft;
constexpr Qt::Alignment Right = Qt::AlignRight;
constexpr Qt::Alignment Centre = Qt::AlignHCenter;

// The columns before the expenses, in the order of trips::col.
const ColumnLook kLeadLooks[col::FirstExpense] = {
    {"CTL", 1200, Left},         {"USER NAME", 2000, Left}, {"START DATE", 1500, Left}, {"END DATE", 1500, Left},
    {"DESTINATION", 3000, Left}, {"ODOMETER", 1500, Left},  {"ODOMETER", 1500, Left},   {"MILES", 1000, Left},
    {"RATE", 1000, Right},       {"MILEAGE", 1200, Right},
};
// Expense k is headed by its column's name in capitals ("LODGING"), its receipts flag by the
// flag's name without the X ("R0").
constexpr int kExpenseWidths[ExpenseCount] = {1200, 1100, 900, 1100, 1200, 1200, 800, 1200, 1000, 1100};
constexpr int kReceiptWidth = 800;
// The columns after the expenses.
const ColumnLook kTailLooks[col::Count - col::TotalExpense] = {
    {"EXPENSE", 1200, Right}, {"TOTAL", 1200, Right}, {"NOTES", 2500, Left}};

}  // namespace

// The list leads with what picks a trip out, its number, traveller, dates and destination; the
// other columns of tblTrips follow in table order.
const QStringList& TripListFields()
{
    static const QStringList fields = [] {
        QStringList all = {QStringLiteral("TripID"), QStringLiteral("UserName"), QStringLiteral("StartDate"),
                           QStringLiteral("EndDate"), QStringLiteral("Destination")};
        for (const QString& column : schema::tripColumns())
            if (!all.contains(column))
                all << column;
        return all;
    }();
    return fields;
}

namespace {

gui::ListColumn listColumn(int column)
{
    const QString& field = TripListFields()[column];
    const auto looking = [&field](const ColumnLook& look) {
        return gui::ListColumn{field, QString::fromLatin1(look.heading), look.widthTwips, look.alignment, PlainText};
    };
    if (column < col::FirstExpense)
        return looking(kLeadLooks[column]);
    if (column >= col::TotalExpense)
        return looking(kTailLooks[column - col::TotalExpense]);
    const int k = (column - col::FirstExpense) / 2;
    if ((column - col::FirstExpense) % 2 == 1)
        return {field, field.chopped(1), kReceiptWidth, Centre, PlainText};
    return {field, field.toUpper(), kExpenseWidths[k], Right, PlainText};
}

QLocale plainLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString patternedTotal(const QVariant& value)
{
    return money::ApplyNumberPattern(PlainText(value), money::AmountPattern);
}

}  // namespace

std::vector<gui::ListColumn> TripListColumns(bool patternedTotals)
{
    std::vector<gui::ListColumn> columns;
    columns.reserve(col::Count);
    for (int column = 0; column < col::Count; ++column)
        columns.push_back(listColumn(column));
    if (patternedTotals) {
        columns[col::TotalExpense].format = patternedTotal;
        columns[col::GrandTotal].format = patternedTotal;
    }
    return columns;
}

QString PlainText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return QLocale().toString(value.toDate(), ShortDateFormat());
    case QMetaType::QDateTime: {
        const QDateTime at = value.toDateTime();
        QString text = QLocale().toString(at.date(), ShortDateFormat());
        if (at.time() != QTime(0, 0))
            text += QLatin1Char(' ') + QLocale().toString(at.time(), QLocale::ShortFormat);
        return text;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Fixed notation with the fewest digits that read back as the same number: 66.6, 0.555, 1250.
        return plainLocale().toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::LongLong:
    case QMetaType::Int:
        return plainLocale().toString(value.toLongLong());
    default:
        return value.toString();
    }
}

QString ShortDateFormat()
{
    return platform::shortDateFormat();
}

QDate DateFromText(const QString& text)
{
    const QLocale locale;
    const QString format = ShortDateFormat();
    // A time of day may follow the date; drop words from the end until the rest reads as one.
    QString rest = text.trimmed();
    for (;;) {
        const QDate date = locale.toDate(rest, format);
        const int blank = rest.lastIndexOf(QLatin1Char(' '));
        if (date.isValid() || blank < 0)
            return date;
        rest.truncate(blank);
    }
}

}  // namespace trips
