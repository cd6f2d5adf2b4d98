// Dates typed the way people write them, region by region, and what every date box makes of
// them; shared by the tests of the trip windows' and the period bar's date boxes.
#pragma once

#include "common/responder.h"
#include "kit/datebox.h"
#include "platform/datetext.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTest>
#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QDate& date, std::ostream* out)
{
    *out << (date.isValid() ? date.toString(Qt::ISODate).toStdString() : std::string("no date"));
}

struct TypedDate {
    const char* typed;
    QDate expected;  // invalid: no date; the box keeps the focus and says so
};

struct DateRegion {
    const char* name;  // a locale name, as LANG gives it
    std::vector<TypedDate> rows;
};

inline void PrintTo(const DateRegion& region, std::ostream* out)
{
    *out << region.name;
}

inline const std::vector<DateRegion>& dateRegions()
{
    const QDate march5(2026, 3, 5);
    static const std::vector<DateRegion> regions = {
        {"en_US",
         {{"3/5/2026", march5},
          {"03/05/2026", march5},
          {"3/5/26", march5},
          {"2026-03-05", march5},
          {"03052026", march5},
          {"March 5, 2026", march5},
          {"mar 5 2026", march5},
          {"5 Mar 2026", march5},
          {"Sept 30, 2026", QDate(2026, 9, 30)},
          {"12/25/2026", QDate(2026, 12, 25)},
          {"31/12/2026", {}},
          {"2/30/2026", {}},
          {"3/15", {}},
          {"3/15/199", {}},
          {"0", {}},
          {"5 Mar", {}},
          {"soon", {}}}},
        {"de_DE",
         {{"05.03.2026", march5},
          {"5.3.2026", march5},
          {"5.3.26", march5},
          {"2026-03-05", march5},
          {"05032026", march5},
          {"5. März 2026", march5},
          {"5. Mär. 2026", march5},
          {"5 March 2026", march5},
          {"Donnerstag, 5. März 2026", march5},
          {"31.12.2026", QDate(2026, 12, 31)},
          {"3/5/2026", {}},
          {"31.02.2026", {}},
          {"5.3.", {}}}},
        // The C locale shows "5 Mar 2026" and names no order of day and month: numbers are read
        // month first, as the printed reports write them.
        {"C.UTF-8",
         {{"5 Mar 2026", march5},
          {"3 Mar 2026", QDate(2026, 3, 3)},
          {"2026-03-05", march5},
          {"March 5, 2026", march5},
          {"5 march 26", march5},
          {"Thursday, 5 March 2026", march5},
          {"03/02/2026", QDate(2026, 3, 2)},
          {"11/1/2026", QDate(2026, 11, 1)},
          {"13/1/2026", {}},
          {"03052026", {}},
          {"31 Feb 2026", {}}}},
    };
    return regions;
}

// A date as every date box shows it.
inline QString shownDate(const QDate& date)
{
    return QLocale().toString(date, platform::shortDateFormat());
}

// The message of a box that could not read what was typed into it.
inline QString notADate(const QString& caption, const QString& typed, const QDate& held)
{
    return QStringLiteral("%1: %2 is not a date. Type it as %3 or %4.")
        .arg(caption, typed, shownDate(held), held.toString(Qt::ISODate));
}

// Key clicks of a text with letters beyond ASCII too (März), as a keyboard sends them.
inline void typeAnyKeys(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}

// Types a row into `box` from its start and leaves the box with Tab. A date lands and the focus
// goes on without a word; anything else keeps the focus in the box, shown as typed, with one
// message naming the box, until Escape gives back the date it held.
inline void typeAndLeave(QDateEdit* box, const QString& caption, const TypedDate& row, Responder& responder)
{
    SCOPED_TRACE(row.typed);
    const QDate held(2026, 2, 3);
    box->setDate(held);
    responder.clear();
    box->setFocus(Qt::TabFocusReason);
    const QString typed = QString::fromUtf8(row.typed);
    typeAnyKeys(box, typed);
    QTest::keyClick(box, Qt::Key_Tab);
    if (row.expected.isValid()) {
        EXPECT_TRUE(responder.asked().empty());
        EXPECT_FALSE(box->hasFocus());
        EXPECT_EQ(box->date(), row.expected);
        EXPECT_EQ(box->text(), shownDate(row.expected));
        return;
    }
    EXPECT_EQ(responder.texts(), std::vector<QString>{notADate(caption, typed, held)});
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->text(), typed) << "what was typed stays, to be put right";
    EXPECT_EQ(box->date(), held);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(box->window()->isVisible()) << "Escape gives back the date before it closes any window";
    EXPECT_EQ(box->text(), shownDate(held));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_FALSE(box->hasFocus());
}

// Makes a locale the default for a test and gives the previous default back at its end.
class DefaultLocale {
public:
    explicit DefaultLocale(const char* name) { QLocale::setDefault(QLocale(QLatin1String(name))); }
    ~DefaultLocale() { QLocale::setDefault(m_previous); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    QLocale m_previous;
};

// Test names by region: en_US, de_DE, C_UTF_8.
struct DateRegionName {
    std::string operator()(const testing::TestParamInfo<DateRegion>& info) const
    {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    }
};
