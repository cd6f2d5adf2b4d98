// Builders for report definitions.
#include "reportdefinition.h"

namespace report {

FontSpec arial(double points, bool bold)
{
    return FontSpec{QStringLiteral("Arial"), points, bold};
}

FontSpec arialBlack(double points)
{
    // Bold stays false because the family name itself carries the heavy weight.
    return FontSpec{QStringLiteral("Arial Black"), points, false};
}

namespace {
// Sets only kind, box and text; font, colour, alignment and format keep Item's defaults until the
// caller chains setters such as in() or aligned(). For a field or total, text holds the column
// name.
Item box(ItemKind kind, int top, int left, int width, int height, const QString& text)
{
    Item item;
    item.kind = kind;
    item.top = top;
    item.left = left;
    item.width = width;
    item.height = height;
    item.text = text;
    return item;
}
}  // namespace

Item text(int top, int left, int width, int height, const QString& text)
{
    return box(ItemKind::Text, top, left, width, height, text);
}

Item field(int top, int left, int width, int height, const QString& column)
{
    return box(ItemKind::Field, top, left, width, height, column);
}

Item sum(int top, int left, int width, int height, const QString& column)
{
    Item item = box(ItemKind::Total, top, left, width, height, column);
    item.aggregate = Aggregate::Sum;
    return item;
}

Item count(int top, int left, int width, int height, const QString& column)
{
    Item item = box(ItemKind::Total, top, left, width, height, column);
    item.aggregate = Aggregate::Count;
    return item;
}

// The right edge becomes a length: hrule(300, 100, 1500) is stored with left 100, width 1400 and
// height 0.
Item hrule(int top, int left, int right)
{
    return box(ItemKind::HRule, top, left, right - left, 0, QString());
}

// Takes left before top, the reverse of the other builders.
Item vrule(int left, int top, int bottom)
{
    return box(ItemKind::VRule, top, left, 0, bottom - top, QString());
}

// The reference points into the bands vector, so adding another band may invalidate it; finish
// with one band before asking for a new kind.
Band& Definition::band(BandKind kind)
{
    for (Band& b : bands)
        if (b.kind == kind)
            return b;
    Band b;
    b.kind = kind;
    bands.push_back(b);
    return bands.back();
}

// Unlike band(), a missing kind gives null and adds nothing.
const Band* Definition::find(BandKind kind) const
{
    for (const Band& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

}  // namespace report
