// Shared list rows followed in place: whatever rows are put or removed, every list that shows
// them holds what it would hold had it been loaded afresh, in its order and filter, and a view
// keeps its current row.
#include "gui/listfinder.h"
#include "gui/recordlistmodel.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTreeView>
#include <gtest/gtest.h>
#include <random>

using gui::ListColumn;
using gui::ListFinder;
using gui::ListRows;
using gui::RecordListModel;
using platform::Recordset;

// Holds lists that share one ListRows to lists built from nothing. The first test keeps two copies
// of the data: a plain vector as the reference, and the shared rows that eight models show, each
// through a finder with its own sort and filter. Every random step changes both copies alike, then
// builds a fresh model and finder per view and compares keys and amounts. The second test drives a
// single finder over the place names. Both set the order rule before loading, and the cells stand
// in the order of the field names throughout.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Cells are found by position: row() fills them in this order, byId reads cell 0 as the key, and
// sorts and filters name columns 0 to 3.
const QStringList kFields = {QStringLiteral("ID"), QStringLiteral("Day"), QStringLiteral("Amount"),
                             QStringLiteral("Place")};
// Mixed case, a letter beyond ASCII, numbers of different length and a null string, so that
// sorting and filtering meet each of them.
const QStringList kPlaces = {QStringLiteral("Oslo"),    QStringLiteral("bergen"), QStringLiteral("Ås"),
                             QStringLiteral("Item 10"), QStringLiteral("Item 9"), QString()};

std::vector<ListColumn> columns()
{
    std::vector<ListColumn> list;
    for (const QString& field : kFields)
        list.push_back({field, field.toUpper(), 900, Qt::AlignLeft, {}});
    return list;
}

// A row with some cells of other kinds than their column's, as older rows have.
std::vector<QVariant> row(int id, std::mt19937& random)
{
    // One draw decides every cell but the key, so there are just twelve kinds of row. Forty rows
    // must therefore hold equal sort keys, and the order among equals gets tested too.
    const int pick = int(random() % 12);
    // Valid for every pick: 0 gives 28 January 2019, 7 gives 21 August 2020, and 11 would give 17
    // December 2024.
    QVariant day = QDate(2019 + pick % 6, 1 + pick, 28 - pick);
    if (pick == 11)
        day = QVariant();
    else if (pick == 10)
        day = QDateTime(QDate(2020, 3, 3), QTime(9, 30));
    // Picks 1 and 11 both give the integer 2 (7 % 5 and 77 % 5), while pick 0 gives the double 0.0
    // and pick 5 the integer 0, so equal amounts also meet across number types.
    QVariant amount = pick == 9  ? QVariant(QStringLiteral("n/a"))
                      : pick % 2 ? QVariant(qlonglong(pick * 7 % 5))
                                 : QVariant(pick * 1.25);
    return {QStringLiteral("K-%1").arg(id), day, amount, kPlaces[pick % kPlaces.size()]};
}

// The in-place order among equal keys: the loaded order, here the ID's number.
bool byId(const ListRows& rows, int a, int b)
{
    // Skipping "K-" compares numbers: K-9 comes before K-10, which comparing as text would turn
    // round.
    return rows.value(a, 0).toString().mid(2).toInt() < rows.value(b, 0).toString().mid(2).toInt();
}

// Keys in the order shown, so one comparison catches a missing row, a surplus row and a misplaced
// one.
QStringList shownKeys(const RecordListModel& model)
{
    QStringList keys;
    for (int r = 0; r < model.rowCount(); ++r)
        keys << model.key(r);
    return keys;
}

}  // namespace

TEST(ListRows, ListsFollowRowsPutAndRemovedAsIfLoadedAgain)
{
    // Column -1 names none of the four columns; the expected order is then that of the IDs.
    struct View {
        int column;
        Qt::SortOrder order;
        const char* filter;
    };
    const View views[] = {
        {-1, Qt::AscendingOrder, ""},     {1, Qt::AscendingOrder, ""},    {1, Qt::DescendingOrder, "20"},
        {2, Qt::AscendingOrder, ""},      {2, Qt::DescendingOrder, ""},   {3, Qt::AscendingOrder, "o"},
        {3, Qt::DescendingOrder, "item"}, {-1, Qt::AscendingOrder, "as"},
    };
    // The fixed seed gives the same sequence on each run, so a failure reported at some step comes
    // back at that step.
    std::mt19937 random(28);
    std::vector<std::vector<QVariant>> loaded;
    for (int id = 1; id <= 40; ++id)
        loaded.push_back(row(id, random));
    auto rows = std::make_shared<ListRows>(QStringLiteral("ID"));
    rows->setOrderRule(byId);
    rows->load(Recordset(kFields, loaded));

    // Both vectors run parallel to views. The finders are declared later and so destroyed first,
    // while the models they point to still exist; holding models by pointer keeps those addresses
    // when the vector grows.
    std::vector<std::unique_ptr<RecordListModel>> models;
    std::vector<std::unique_ptr<ListFinder>> finders;
    for (const View& view : views) {
        models.push_back(std::make_unique<RecordListModel>(columns(), QStringLiteral("ID")));
        models.back()->shareRows(rows);
        finders.push_back(std::make_unique<ListFinder>(models.back().get(), std::vector<int>{0, 1, 2, 3}));
        finders.back()->sortBy(view.column, view.order);
        finders.back()->setFilterText(QString::fromLatin1(view.filter));
    }
    // Follows the view sorted by day with no filter, where a changed row often moves but
    // disappears only when it is removed.
    QTreeView current;
    current.setModel(models[1].get());

    // Keys 1 to 40 are loaded already, so a new row never takes a key in use.
    int next = 41;
    for (int step = 0; step < 60; ++step) {
        // 0 adds a row, 1 replaces one under its key, 2 removes one. With no rows left, 1 and 2
        // change nothing.
        const int what = int(random() % 3);
        // Remembered by key, since the row number may be another one after the change.
        const QString picked =
            models[1]->rowCount() ? models[1]->key(int(random() % models[1]->rowCount())) : QString();
        if (!picked.isEmpty())
            current.setCurrentIndex(models[1]->index(models[1]->rowOfKey(picked), 0));
        if (what == 0) {
            const int id = next++;
            loaded.push_back(row(id, random));
            rows->put(loaded.back());
        } else if (!loaded.empty()) {
            const size_t at = random() % loaded.size();
            const QString key = loaded[at][0].toString();
            if (what == 1) {
                // The new row is built from the old key's number, so the put meets a key already
                // there and corrects that row.
                std::vector<QVariant> changed = row(key.mid(2).toInt(), random);
                loaded[at] = changed;
                rows->put(changed);
            } else {
                loaded.erase(loaded.begin() + qsizetype(at));
                ASSERT_TRUE(rows->remove(key));
            }
        }
        // What each list would show loaded afresh with its order and filter.
        std::vector<std::vector<QVariant>> afresh = loaded;
        // The fresh model gets no order rule, so its rows must arrive in the order byId would give
        // them; otherwise equal sort keys could differ without any fault in the shared rows.
        std::sort(afresh.begin(), afresh.end(), [](const auto& a, const auto& b) {
            return a[0].toString().mid(2).toInt() < b[0].toString().mid(2).toInt();
        });
        for (size_t v = 0; v < models.size(); ++v) {
            RecordListModel fresh(columns(), QStringLiteral("ID"));
            fresh.setRecordset(std::make_unique<Recordset>(kFields, afresh));
            ListFinder freshFinder(&fresh, {0, 1, 2, 3});
            freshFinder.sortBy(views[v].column, views[v].order);
            freshFinder.setFilterText(QString::fromLatin1(views[v].filter));
            ASSERT_EQ(shownKeys(*models[v]), shownKeys(fresh)) << "view " << v << " after step " << step;
            // Equal keys do not prove equal cells: a replaced row could stand in the right place
            // and still show its old amount.
            for (int r = 0; r < fresh.rowCount(); ++r)
                ASSERT_EQ(models[v]->text(r, 2), fresh.text(r, 2)) << "view " << v << " row " << r;
        }
        // The check is left out when nothing was picked or when this step removed the picked row.
        const QString now = current.currentIndex().isValid() ? models[1]->key(current.currentIndex().row()) : QString();
        if (!picked.isEmpty() && models[1]->hasKey(picked)) {
            ASSERT_EQ(now, picked) << "the current row stays with its row, step " << step;
        }
    }
}

// The finder keeps its texts as UTF-8: texts beyond ASCII are found as they fold, and a row
// corrected in place is found by its new text only.
TEST(ListFinder, FindsTextsBeyondAsciiAndFollowsACorrection)
{
    // The ID also serves as the day in January 2024, so it must lie between 1 and 31.
    const auto place = [](int id, const char* text) {
        return std::vector<QVariant>{QStringLiteral("K-%1").arg(id), QDate(2024, 1, id), qlonglong(id),
                                     QString::fromUtf8(text)};
    };
    std::vector<std::vector<QVariant>> loaded = {place(1, "Zürich"), place(2, "Łódź"), place(3, "東京 office"),
                                                 place(4, "Straße 9"), place(5, "Oslo")};
    auto rows = std::make_shared<ListRows>(QStringLiteral("ID"));
    rows->setOrderRule(byId);
    rows->load(Recordset(kFields, loaded));
    RecordListModel model(columns(), QStringLiteral("ID"));
    model.shareRows(rows);
    ListFinder finder(&model, {3});
    // Accents and case fold on both sides: "o" finds the ó in Łódź, the o in office and the O in
    // Oslo, hence K-2, K-3 and K-5. A letter that no place holds shows no rows.
    const struct {
        const char* typed;
        QStringList shown;
    } finds[] = {{"zurich", {"K-1"}}, {"ŁÓDŹ", {"K-2"}}, {"東京", {"K-3"}},
                 {"STRAßE", {"K-4"}}, {"ж", {}},         {"o", {"K-2", "K-3", "K-5"}}};
    for (const auto& f : finds) {
        finder.setFilterText(QString::fromUtf8(f.typed));
        EXPECT_EQ(shownKeys(model), f.shown) << f.typed;
    }
    // Put while the last filter, "o", is still set. The old name must then find nothing and the
    // new one, typed without its accent, must find K-2.
    rows->put(place(2, "Kraków"));
    finder.setFilterText(QStringLiteral("łódź"));
    EXPECT_TRUE(shownKeys(model).isEmpty());
    finder.setFilterText(QStringLiteral("krakow"));
    EXPECT_EQ(shownKeys(model), QStringList{"K-2"});
}
