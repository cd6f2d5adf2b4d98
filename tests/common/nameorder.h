// Names as people read them in order: lower case, particles, accents and apostrophes, each in
// the place a reader expects, which is not the order of their character codes.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// Trip user names, in reading order.
inline QStringList NamesInReadingOrder()
{
    return {
        QStringLiteral("Ångström"),  QStringLiteral("Bob Stone"),
        QStringLiteral("bob stone"),  // the same reading, told apart by its exact text
        QStringLiteral("de Vries"),  QStringLiteral("Émile Dubois"), QStringLiteral("Eve Dubois"),
        QStringLiteral("O'Brien"),   QStringLiteral("Oakes"),        QStringLiteral("Zed Quint"),
    };
}

// The same names shuffled, as they might be entered.
inline QStringList NamesAsEntered()
{
    return {
        QStringLiteral("Zed Quint"),    QStringLiteral("bob stone"), QStringLiteral("Oakes"),
        QStringLiteral("Émile Dubois"), QStringLiteral("Ångström"),  QStringLiteral("O'Brien"),
        QStringLiteral("Eve Dubois"),   QStringLiteral("de Vries"),  QStringLiteral("Bob Stone"),
    };
}

// Users (first name, last name) as entered, and their user names in the order a list sorted by
// last name, then first name, shows them.
inline std::vector<std::pair<QString, QString>> UsersAsEntered()
{
    return {
        {QStringLiteral("Zed"), QStringLiteral("Zeller")},   {QStringLiteral("Bob"), QStringLiteral("adams")},
        {QStringLiteral("Ann"), QStringLiteral("Oakes")},    {QStringLiteral("Sanne"), QStringLiteral("de Vries")},
        {QStringLiteral("Eve"), QStringLiteral("Dubois")},   {QStringLiteral("Anders"), QStringLiteral("Ångström")},
        {QStringLiteral("ann"), QStringLiteral("Zeller")},   {QStringLiteral("Tom"), QStringLiteral("O'Brien")},
        {QStringLiteral("Émile"), QStringLiteral("Dubois")}, {QStringLiteral("Al"), QStringLiteral("Adams")},
    };
}

inline QStringList UserNamesInListOrder()
{
    return {
        QStringLiteral("Al Adams"),       QStringLiteral("Bob adams"),    QStringLiteral("Anders Ångström"),
        QStringLiteral("Sanne de Vries"), QStringLiteral("Émile Dubois"), QStringLiteral("Eve Dubois"),
        QStringLiteral("Tom O'Brien"),    QStringLiteral("Ann Oakes"),    QStringLiteral("ann Zeller"),
        QStringLiteral("Zed Zeller"),
    };
}
