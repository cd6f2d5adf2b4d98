// The name collation, for lists and reports sorted by the database.
#include "collation.h"

#include "error.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

int sign(int value)
{
    return (value > 0) - (value < 0);
}

bool isAscii(const unsigned char* text, int length)
{
    return std::all_of(text, text + length, [](unsigned char c) { return c < 0x80; });
}

unsigned char asciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Byte order of UTF-8 is code point order, which is also how QString compares the keys.
int compareExact(const void* a, int lengthA, const void* b, int lengthB)
{
    const int common = std::min(lengthA, lengthB);
    const int order = common > 0 ? std::memcmp(a, b, static_cast<size_t>(common)) : 0;
    return order != 0 ? sign(order) : sign(lengthA - lengthB);
}

// Most names are plain ASCII: folding them needs no decomposition, and lists of thousands of
// trips sort without building a string per comparison.
int compareUtf8(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    const auto* textA = static_cast<const unsigned char*>(a);
    const auto* textB = static_cast<const unsigned char*>(b);
    if (isAscii(textA, lengthA) && isAscii(textB, lengthB)) {
        const int common = std::min(lengthA, lengthB);
        for (int i = 0; i < common; ++i) {
            const unsigned char x = asciiLower(textA[i]), y = asciiLower(textB[i]);
            if (x != y)
                return x < y ? -1 : 1;
        }
        if (lengthA != lengthB)
            return sign(lengthA - lengthB);
        return compareExact(a, lengthA, b, lengthB);
    }
    return compareNames(QString::fromUtf8(static_cast<const char*>(a), lengthA),
                        QString::fromUtf8(static_cast<const char*>(b), lengthB));
}

}  // namespace

// What a reader compares: "Émile" and "emile" read alike.
QString readingKey(const QString& name)
{
    const QString decomposed = name.normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        key.append(c);
    }
    return key.toCaseFolded();
}

int compareNames(const QString& a, const QString& b)
{
    const int byReading = sign(readingKey(a).compare(readingKey(b)));
    if (byReading != 0)
        return byReading;
    const QByteArray exactA = a.toUtf8(), exactB = b.toUtf8();
    return compareExact(exactA.constData(), int(exactA.size()), exactB.constData(), int(exactB.size()));
}

void registerNameCollation(sqlite3* db)
{
    if (sqlite3_create_collation_v2(db, kNameCollation, SQLITE_UTF8, nullptr, compareUtf8, nullptr) != SQLITE_OK)
        throw Error(sqlite3_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

}  // namespace platform
