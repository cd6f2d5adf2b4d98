// Page reading helpers for the report tests.
#include "pagecheck.h"

#include <QDate>
#include <QLocale>

// Finds text items on a laid-out page by their exact text or their place, and builds a page setup
// with a fixed day and locale. The pointers returned lead into page.items, so they hold only while
// the page lives and its items stay unchanged.
std::vector<const report::Primitive*> itemsWithText(const report::Page& page, const QString& text)
{
    std::vector<const report::Primitive*> found;
    for (const report::Primitive& p : page.items)
        if (p.kind == report::Primitive::Text && p.text == text)
            found.push_back(&p);
    return found;
}

const report::Primitive* itemWithText(const report::Page& page, const QString& text)
{
    const auto found = itemsWithText(page, text);
    return found.empty() ? nullptr : found.front();
}

QStringList pageTexts(const report::Page& page)
{
    QStringList texts;
    for (const report::Primitive& p : page.items)
        if (p.kind == report::Primitive::Text)
            texts << p.text;
    return texts;
}

QString besides(const report::Page& page, const QString& label)
{
    const report::Primitive* l = itemWithText(page, label);
    if (!l)
        return QStringLiteral("<no %1>").arg(label);
    const report::Primitive* best = nullptr;
    // Keeps the nearest text to the right: with the label at 500 and texts at 900 and 700, the one
    // at 700 wins. The tops must be exactly equal, and with no such text the result is empty.
    for (const report::Primitive& p : page.items)
        if (p.kind == report::Primitive::Text && p.rect.top() == l->rect.top() && p.rect.left() > l->rect.left() &&
            (!best || p.rect.left() < best->rect.left()))
            best = &p;
    return best ? best->text : QString();
}

report::PageSetup usLetter()
{
    report::PageSetup setup;
    setup.today = QDate(2025, 7, 14);
    setup.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return setup;
}
