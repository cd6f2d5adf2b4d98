// Rows read one at a time into a list: a reading that fails half-way leaves the list it was
// filling as it was, with no reload announced.
#include "gui/recordlistmodel.h"
#include "platform/error.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using gui::ListRows;

// A reader of `count` rows K-1 ... that throws instead of giving row `failAt` (0: never).
ListRows::RowReader readerOf(int count, int failAt = 0)
{
    auto given = std::make_shared<int>(0);
    return [=](std::vector<QVariant>& row) {
        if (*given == count)
            return false;
        if (++*given == failAt)
            throw platform::Error(platform::err::ObjectNotSet);
        row = {QStringLiteral("K-%1").arg(*given), QVariant(*given * 1.5)};
        return true;
    };
}

TEST(ListRowsLoad, RowsReadOneAtATimeReplaceTheListAndAFailedReadLeavesItAsItWas)
{
    const QStringList fields = {QStringLiteral("ID"), QStringLiteral("Amount")};
    ListRows rows(QStringLiteral("ID"));
    QSignalSpy reloaded(&rows, &ListRows::reloaded);
    rows.load(fields, readerOf(3));
    ASSERT_EQ(reloaded.count(), 1);
    EXPECT_EQ(rows.slotCount(), 3);
    EXPECT_EQ(rows.slotOfKey(QStringLiteral("K-2")), 1);
    EXPECT_EQ(rows.value(2, 1).toDouble(), 4.5);

    EXPECT_THROW(rows.load(fields, readerOf(5, 4)), platform::Error);
    EXPECT_EQ(reloaded.count(), 1) << "no reload announced";
    EXPECT_EQ(rows.slotCount(), 3);
    EXPECT_EQ(rows.order(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(rows.key(2), QStringLiteral("K-3"));
    EXPECT_EQ(rows.slotOfKey(QStringLiteral("K-4")), -1);
    EXPECT_EQ(rows.fieldIndex(QStringLiteral("amount")), 1);

    rows.load(fields, readerOf(0));
    EXPECT_EQ(rows.slotCount(), 0) << "an empty read empties the list";
    EXPECT_EQ(reloaded.count(), 2);
}

}  // namespace
