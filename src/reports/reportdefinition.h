// A banded report as data: bands of positioned items in twips, and small builders that keep
// the layout files as close to their tables as possible.
#pragma once

#include <QColor>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>
#include <vector>

namespace report {

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double points = 8.25;
    bool bold = false;
};

// The fonts the layouts name. "Arial Black" has no metric-compatible free stand-in; the
// engine falls back to the heaviest installed sans (see reportpainter.cpp).
FontSpec arial(double points, bool bold = false);
FontSpec arialBlack(double points);

enum class ItemKind { Text, Field, Total, HRule, VRule };
enum class Aggregate { Sum, Count };

struct Item {
    ItemKind kind = ItemKind::Text;
    int top = 0, left = 0, width = 0, height = 0;  // a rule: top/left is its start, width or height its length
    QString text;                                  // fixed text (with %D %d %p %P) or the column of a field or total
    QString format;                                // empty: as stored
    Qt::Alignment align = Qt::AlignLeft;
    FontSpec font;
    bool hasFont = false;  // false: the report's font
    QColor color = Qt::black;
    bool grows = false;  // the box grows downward to fit its text
    QString continued;   // added to a field's text where its band is repeated on a new page
    Aggregate aggregate = Aggregate::Sum;

    Item& in(const FontSpec& f)
    {
        font = f;
        hasFont = true;
        return *this;
    }
    Item& aligned(Qt::Alignment a)
    {
        align = a;
        return *this;
    }
    Item& formatted(const QString& f)
    {
        format = f;
        return *this;
    }
    Item& coloured(const QColor& c)
    {
        color = c;
        return *this;
    }
    Item& growing()
    {
        grows = true;
        return *this;
    }
    Item& continuedAs(const QString& suffix)
    {
        continued = suffix;
        return *this;
    }
};

// Builders in the order the layout tables give the values: top, left, width, height.
Item text(int top, int left, int width, int height, const QString& text);
Item field(int top, int left, int width, int height, const QString& column);
Item sum(int top, int left, int width, int height, const QString& column);
Item count(int top, int left, int width, int height, const QString& column = QString());
Item hrule(int top, int left, int right);
Item vrule(int left, int top, int bottom);

enum class BandKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };

struct Band {
    BandKind kind = BandKind::Detail;
    int height = 0;
    bool keepTogether = false;
    bool pageBreakAfter = false;
    // A group header shown again at the top of every page its group continues on.
    bool repeatOnNewPage = false;
    FontSpec font;         // the font of items that name none
    bool hasFont = false;  // false: the report's font
    std::vector<Item> items;

    Band& add(Item item)
    {
        items.push_back(std::move(item));
        return *this;
    }
};

struct Definition {
    QString name;   // the report object's name, e.g. rptTripReport
    int width = 0;  // report width in twips
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins;  // left, top, right, bottom in twips
    FontSpec font;      // the report font
    // A grouped report reads its detail rows from this child set of each parent row; the
    // group header and footer read the parent row. Empty: every row is a detail row.
    QString groupChild;
    std::vector<Band> bands;

    Band& band(BandKind kind);  // the band of that kind, added (height 0) when missing
    const Band* find(BandKind kind) const;
};

// Dark blue as the layouts name it: red 0, green 0, blue 128.
inline const QColor kDarkBlue{0, 0, 128};

}  // namespace report
