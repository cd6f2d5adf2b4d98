// Walking detached record sets.
#include "platform/error.h"
#include "platform/recordset.h"

#include <gtest/gtest.h>

using platform::Recordset;

namespace {
// Walks small sets from first row to past the last, and checks which error number each wrong step
// gives. Calls expected to fail go through errorOf, which turns a thrown error into its number.
Recordset twoRows()
{
    return Recordset({QStringLiteral("UserID"), QStringLiteral("Notes")},
                     {{QStringLiteral("U-1"), QVariant()}, {QStringLiteral("U-2"), QStringLiteral("x")}});
}

// 0 means that nothing was thrown. An exception of another type is not caught here and fails the
// test.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const platform::Error& e) {
        return e.number();
    }
    return 0;
}
}  // namespace

TEST(Recordset, EmptySetIsAtBothEndsAndHasNoCurrentRow)
{
    Recordset rs({QStringLiteral("UserID")}, {});
    EXPECT_TRUE(rs.bof());
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_EQ(errorOf([&] { rs.field(QStringLiteral("UserID")); }), 3021);
}

TEST(Recordset, WalksRowsAndReadsFieldsByNameInAnyCase)
{
    Recordset rs = twoRows();
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs.field(QStringLiteral("userid")).toString(), QStringLiteral("U-1"));
    EXPECT_TRUE(rs.field(QStringLiteral("Notes")).isNull());
    rs.moveNext();
    EXPECT_EQ(rs.field(QStringLiteral("USERID")).toString(), QStringLiteral("U-2"));
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(errorOf([&] { rs.field(QStringLiteral("UserID")); }), 3021);
    // Reaching the end is allowed, moving on from there is not; moveFirst() then makes the set
    // readable again.
    EXPECT_EQ(errorOf([&] { rs.moveNext(); }), 3021);
    rs.moveFirst();
    EXPECT_EQ(rs.field(QStringLiteral("UserID")).toString(), QStringLiteral("U-1"));
}

TEST(Recordset, UnknownColumnAndClosedSetAreErrors)
{
    Recordset rs = twoRows();
    // Only that there is an error is required here, not which number it has.
    EXPECT_NE(errorOf([&] { rs.field(QStringLiteral("Nope")); }), 0);
    rs.close();
    EXPECT_FALSE(rs.isOpen());
    EXPECT_EQ(errorOf([&] { rs.eof(); }), 3704);
}
