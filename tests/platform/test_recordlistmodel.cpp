// The shared list model: what a list view shows of a record set, and finding rows by key.
#include "common/cputime.h"
#include "gui/recordlistmodel.h"
#include "platform/error.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeView>
#include <gtest/gtest.h>

using gui::ListColumn;
using gui::RecordListModel;
using platform::Recordset;

namespace {
// Tests the list model from its data up to a view that shows it. Most tests pair these columns
// with the small set from trips(), whose fields differ in order and case, so that cells are
// reached through field names. They read the result as index data, as text and by key, and then
// check that refused sets change nothing. The last test makes its own wide sets and compares the
// processor time of two sizes, after one small run that takes the first view's set-up out of the
// measurement.
std::vector<ListColumn> columns()
{
    return {
        {QStringLiteral("TripID"), QStringLiteral("CTL"), 800, Qt::AlignLeft, {}},
        {QStringLiteral("Miles"), QStringLiteral("MILES"), 1500, Qt::AlignRight,
         [](const QVariant& v) {
             // Null has to be asked for first, because toLongLong() turns it into 0 and the cell
             // would read "0 mi".
             return v.isNull() ? QString() : QString::number(v.toLongLong()) + QStringLiteral(" mi");
         }},
        {QStringLiteral("Destination"), QStringLiteral("WHERE"), 3000, Qt::AlignHCenter, {}},
        {QStringLiteral("NoSuchField"), QStringLiteral("NONE"), 600, Qt::AlignLeft, {}},
    };
}

// Each call makes a new set that the caller owns, as the model takes it over. The key T-1 stands
// twice and the middle row has nulls, for the tests of equal keys and empty cells.
std::unique_ptr<Recordset> trips()
{
    // The set's columns are in another order than the list's, and one of them is not shown.
    return std::make_unique<Recordset>(QStringList{QStringLiteral("Destination"), QStringLiteral("ID"),
                                                   QStringLiteral("tripid"), QStringLiteral("Miles")},
                                       std::vector<std::vector<QVariant>>{
                                           {QStringLiteral("Oslo"), 1, QStringLiteral("T-1"), qlonglong(120)},
                                           {QVariant(), 2, QStringLiteral("T-2"), QVariant()},
                                           {QStringLiteral("Bergen"), 3, QStringLiteral("T-1"), qlonglong(7)},
                                       });
}
}  // namespace

TEST(RecordListModel, ShowsTheSetsRowsInItsOrderThroughTheColumns)
{
    RecordListModel model(columns(), QStringLiteral("TripID"));
    model.setRecordset(trips());
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 4);
    // The heading comes from the column's own title, not from the name of the field.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("MILES"));
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("T-1"));
    // Miles is the set's fourth field but the list's second column, and the value passes through
    // the formatter.
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("120 mi"));
    EXPECT_EQ(model.text(2, 2), QStringLiteral("Bergen"));
    EXPECT_EQ(model.text(1, 2), QString()) << "null shows empty";
    EXPECT_EQ(model.text(1, 1), QString()) << "the formatter sees the null";
    EXPECT_EQ(model.text(0, 3), QString()) << "a field the set lacks shows empty";
    EXPECT_EQ(model.text(3, 0), QString()) << "outside the table";
    // The columns state only the horizontal alignment; vertical centring is added to it, for cells
    // and headings alike.
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignHCenter | Qt::AlignVCenter));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

TEST(RecordListModel, FindsRowsByKey)
{
    RecordListModel model(columns(), QStringLiteral("TripID"));
    model.setRecordset(trips());
    EXPECT_EQ(model.rowOfKey(QStringLiteral("T-2")), 1);
    EXPECT_EQ(model.rowOfKey(QStringLiteral("T-1")), 0) << "the first of equal keys";
    EXPECT_EQ(model.rowOfKey(QStringLiteral("T-9")), -1);
    EXPECT_EQ(model.key(2), QStringLiteral("T-1"));

    // These cells come in the order of the list's columns and without field names. They replace
    // the three trips, and the second row gives its key alone.
    model.setRows({{QStringLiteral("T-5"), qlonglong(3)}, {QStringLiteral("T-6")}});
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.rowOfKey(QStringLiteral("T-6")), 1);
    EXPECT_EQ(model.text(0, 1), QStringLiteral("3 mi"));
    EXPECT_EQ(model.text(1, 1), QString()) << "short rows are padded with nulls";

    // The key lookup must be emptied with the rows: T-6 was at row 1 a moment ago.
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.rowOfKey(QStringLiteral("T-6")), -1);
}

TEST(RecordListModel, RefusesNoSetOrAClosedOne)
{
    RecordListModel model(columns(), QStringLiteral("TripID"));
    model.setRecordset(trips());
    // Caught by hand because the error's number is checked as well as its type.
    try {
        model.setRecordset(nullptr);
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), platform::err::ObjectNotSet);
    }
    // A set that exists but is closed takes the other way to a refusal. The three rows counted
    // below are still those of the first set.
    auto closed = trips();
    closed->close();
    EXPECT_THROW(model.setRecordset(std::move(closed)), platform::Error);
    EXPECT_EQ(model.rowCount(), 3) << "a refused set leaves the list as it was";
}

TEST(RecordListModel, ListViewTakesHeadingsWidthsAndWholeRowSelection)
{
    RecordListModel model(columns(), QStringLiteral("TripID"));
    model.setRecordset(trips());
    QTreeView view;
    gui::setupListView(&view, &model);
    view.resize(400, 200);
    view.show();
    EXPECT_FALSE(view.rootIsDecorated());
    EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(view.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(view.header()->sectionSize(0), 53);  // 800 twips at 15 twips a pixel
    // 3000 twips / 15 = 200 pixels, a width that divides evenly, beside the 53.33 cut to 53 above.
    EXPECT_EQ(view.header()->sectionSize(2), 200);
    // Only one cell is made current, yet all four columns of its row are selected.
    view.setCurrentIndex(model.index(2, 1));
    EXPECT_EQ(view.selectionModel()->selectedIndexes().size(), 4);
}

// A list of 100,000 rows shows at once, its last row found by its key, and filling and showing
// ten times the rows costs about ten times the work, never a hundred times.
TEST(RecordListModel, ShowsAHundredThousandRowsAtOnce)
{
    // 33 columns as in the trip lists.
    constexpr int kColumns = 33;
    // Used by both lambdas below through references, so it is filled completely before they run.
    QStringList fields;
    std::vector<ListColumn> listColumns;
    for (int c = 0; c < kColumns; ++c) {
        fields << QStringLiteral("C%1").arg(c);
        listColumns.push_back({fields.back(), fields.back(), 900, Qt::AlignLeft, {}});
    }
    // Column 0 is the key, odd columns hold text and even ones r / 4. The last of 100 rows thus
    // shows 99 / 4 = 24.75 in column 2, the amount the caller expects.
    auto rowsOf = [&fields](int count) {
        std::vector<std::vector<QVariant>> rows(count);
        for (int r = 0; r < count; ++r) {
            rows[r].reserve(kColumns);
            rows[r].push_back(QStringLiteral("T-%1").arg(r + 1));
            for (int c = 1; c < kColumns; ++c)
                rows[r].push_back(c % 2 ? QVariant(QStringLiteral("text")) : QVariant(double(r) / 4));
        }
        return std::make_unique<Recordset>(fields, std::move(rows));
    };
    // The set arrives ready made, so building it is not timed. The model is declared before the
    // view and so outlives it.
    auto fillAndShow = [&listColumns](std::unique_ptr<Recordset> rs, int count, const QString& lastAmount) {
        RecordListModel model(listColumns, QStringLiteral("C0"));
        QTreeView view;
        // Processor time is less disturbed by other programs than the clock on the wall. Handling
        // the pending events inside the measurement counts the work that show and scroll only
        // queue.
        const double seconds = processorSecondsOf([&] {
            model.setRecordset(std::move(rs));
            gui::setupListView(&view, &model);
            view.resize(800, 600);
            view.show();
            view.scrollToBottom();
            QApplication::processEvents();
        });
        // Checked after the timing, so that the key lookup and the reading of text do not add to
        // it.
        EXPECT_EQ(model.rowCount(), count);
        EXPECT_EQ(model.rowOfKey(QStringLiteral("T-%1").arg(count)), count - 1);
        EXPECT_EQ(model.text(count - 1, 2), lastAmount);
        return seconds;
    };
    fillAndShow(rowsOf(100), 100, QStringLiteral("24.75"));  // the first view's own set-up, left out
    const double tenThousand = fillAndShow(rowsOf(10000), 10000, QStringLiteral("2499.75"));
    const double hundredThousand = fillAndShow(rowsOf(100000), 100000, QStringLiteral("24999.75"));
    // Written to the test report on each run, so a slow rise can be seen before the limit is
    // reached.
    RecordProperty("growth_tenfold_rows", QString::number(hundredThousand / tenThousand, 'f', 1).toStdString());
    // Linear work gives a ratio near 10 and quadratic work one near 100; 30 leaves room for noise
    // and still tells them apart.
    EXPECT_LT(hundredThousand, 30 * tenThousand)
        << "10,000 rows in " << tenThousand << " s of processor time, 100,000 in " << hundredThousand << " s";
}
