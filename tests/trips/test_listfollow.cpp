// Update Trip, Review and the overview open together follow a trip saved, corrected or deleted
// in place: each list shows the right rows in its own order with its find text kept, and the
// overview's figures are those of the year read afresh. Date headings sort real dates.
#include "common/responder.h"
#include "common/seed.h"
#include "common/showwindow.h"
#include "common/testfolder.h"
#include "common/windowdriver.h"
#include "gui/recordlistmodel.h"
#include "reports/frmOverview.h"
#include "reports/frmReview.h"
#include "reports/overviewdata.h"
#include "travel/travellog.h"
#include "trips/frmAddTrip.h"
#include "trips/frmUpdateTrip.h"
#include "trips/triplist.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using namespace drive;

// Start dates whose texts sort otherwise than the days: across years, months and day numbers.
const QDate kStarts[] = {QDate(2024, 11, 5),  QDate(2023, 12, 31), QDate(2024, 2, 9), QDate(2025, 1, 2),
                         QDate(2024, 10, 30), QDate(2019, 6, 30),  QDate(2024, 1, 15)};

class ListFollow : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QDir::setCurrent(folder.path());  // where the overview reads the log
        QFile icon(QStringLiteral(ROADFARER_ICON));
        ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
        folder.writeFile(QStringLiteral("images/mossferry.ico"), icon.readAll());
        insertUser(folder,
                   {.id = 1, .userID = "U-1", .firstName = "Pat", .lastName = "Traveler", .userName = "Pat Traveler"});
        for (int i = 0; i < int(std::size(kStarts)); ++i) {
            TripRow trip;
            trip.tripID = QStringLiteral("T-%1").arg(i + 1);
            trip.start = kStarts[i];
            trip.end = kStarts[i].addDays(3);
            trip.destination = i % 2 ? QStringLiteral("Memphis") : QStringLiteral("Tupelo");
            trip.userName = i % 3 ? QStringLiteral("Pat Traveler") : QStringLiteral("Ann Lee");
            insertTrip(folder, trip);
        }
    }
    void TearDown() override
    {
        travelLog().release();
        QLocale::setDefault(QLocale::c());
    }

    static QTreeView* list(QWidget* window) { return find<QTreeView>(window, QStringLiteral("lvTrips")); }
    static gui::RecordListModel* model(QWidget* window)
    {
        return qobject_cast<gui::RecordListModel*>(list(window)->model());
    }
    static QStringList shown(QWidget* window)
    {
        QStringList keys;
        for (int r = 0; r < model(window)->rowCount(); ++r)
            keys << model(window)->key(r);
        return keys;
    }
    // Sorts the list by START DATE in `order`, clicking its heading as the owner does.
    static void sortByStart(QWidget* window, Qt::SortOrder order)
    {
        QHeaderView* header = list(window)->header();
        for (int i = 0; i < 2 && !(header->isSortIndicatorShown() && header->sortIndicatorSection() == 2 &&
                                   header->sortIndicatorOrder() == order);
             ++i)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(2) + 5, 5));
        ASSERT_EQ(header->sortIndicatorOrder(), order);
    }
    // The trips by start date as stored, those with `place` in their destination only.
    QStringList expected(Qt::SortOrder order, const QString& place = QString()) const
    {
        QStringList keys;
        auto rows = folder.open()->execute(
            QStringLiteral("SELECT TripID FROM tblTrips WHERE Destination LIKE ? ORDER BY StartDate ") +
                (order == Qt::AscendingOrder ? QStringLiteral("ASC") : QStringLiteral("DESC")),
            {QStringLiteral("%") + place + QStringLiteral("%")});
        for (; !rows->eof(); rows->moveNext())
            keys << rows->field(QStringLiteral("TripID")).toString();
        return keys;
    }
    static void expectOverviewOfYear(frmOverview* overview)
    {
        const report::OverviewData afresh = report::LoadOverview(overview->data().year);
        const report::OverviewData& shown = overview->data();
        EXPECT_EQ(shown.trips, afresh.trips);
        EXPECT_EQ(shown.cents, afresh.cents);
        ASSERT_EQ(shown.travellers.size(), afresh.travellers.size());
        for (size_t t = 0; t < afresh.travellers.size(); ++t) {
            EXPECT_EQ(shown.travellers[t].name, afresh.travellers[t].name);
            EXPECT_EQ(shown.travellers[t].cents, afresh.travellers[t].cents);
        }
        EXPECT_EQ(find<QLabel>(overview, QStringLiteral("lblTrips"))->text(),
                  QStringLiteral("%1 trips in %2").arg(afresh.trips).arg(afresh.year));
    }
    static void setDates(QWidget* window, QDate start, QDate end)
    {
        find<QDateEdit>(window, QStringLiteral("datBox_0"))->setDate(start);
        find<QDateEdit>(window, QStringLiteral("datBox_1"))->setDate(end);
    }

    TestFolder folder;
    Responder responder;
};

}  // namespace

TEST_F(ListFollow, OpenWindowsFollowASaveACorrectionAndADelete)
{
    auto update = showWindow<frmUpdateTrip>();
    std::unique_ptr<frmReview> review(frmReview::Open());
    review->show();
    std::unique_ptr<frmOverview> overview(frmOverview::Open());
    overview->showYear(2024);
    sortByStart(update.get(), Qt::AscendingOrder);
    sortByStart(review.get(), Qt::DescendingOrder);
    auto* findBox = find<QLineEdit>(review.get(), QStringLiteral("txtFilter"));
    typeKeys(findBox, QStringLiteral("memphis"));
    ASSERT_EQ(shown(review.get()), expected(Qt::DescendingOrder, QStringLiteral("Memphis")));
    ASSERT_TRUE(pickRow(list(review.get()), QStringLiteral("T-4")));
    const auto checkAll = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(shown(update.get()), expected(Qt::AscendingOrder));
        EXPECT_EQ(shown(review.get()), expected(Qt::DescendingOrder, QStringLiteral("Memphis")));
        EXPECT_EQ(findBox->text(), QStringLiteral("memphis"));
        EXPECT_EQ(model(review.get())->key(list(review.get())->currentIndex().row()), QStringLiteral("T-4"));
        EXPECT_EQ(review->lblData(0)->text(), QStringLiteral("T-4"));
        expectOverviewOfYear(overview.get());
    };

    // Saved in Add Trip: a Memphis trip of 2024 between the others.
    auto add = showWindow<frmAddTrip>();
    setDates(add.get(), QDate(2024, 3, 1), QDate(2024, 3, 4));
    typeKeys(find<QPlainTextEdit>(add.get(), QStringLiteral("txtBox_0")), QStringLiteral("Memphis"));
    type(add.get(), 1, QStringLiteral("1000"));
    type(add.get(), 2, QStringLiteral("1120"));
    click(add.get(), "cmdTotalMiles");
    type(add.get(), 7, QStringLiteral("45.5"));
    responder.answerNext({QMessageBox::Yes, QMessageBox::No});  // another trip, no report
    click(add.get(), "cmdSave");
    ASSERT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblTrips;")).toInt(), 8);
    checkAll("saved");
    const int saved = model(update.get())->rowOfKey(QStringLiteral("T-8"));
    ASSERT_GE(saved, 0);
    EXPECT_EQ(model(update.get())->text(saved, trips::col::Destination), QStringLiteral("Memphis"));
    EXPECT_EQ(model(update.get())->text(saved, trips::col::FirstExpense + 2), QStringLiteral("45.5"));

    // Corrected in Update Trip: a Tupelo trip of 2024 goes to Memphis in 2025, so it moves in
    // both lists, enters Review's find and leaves the overview's year.
    ASSERT_TRUE(pickRow(list(update.get()), QStringLiteral("T-3")));
    setDates(update.get(), QDate(2025, 2, 1), QDate(2025, 2, 3));
    type(find<QPlainTextEdit>(update.get(), QStringLiteral("txtBox_0")), QStringLiteral("Memphis"));
    responder.answerNext({QMessageBox::Yes, QMessageBox::No});  // another update, no report
    click(update.get(), "cmdSave");
    ASSERT_EQ(folder.scalar(QStringLiteral("SELECT Destination FROM tblTrips WHERE TripID = 'T-3';")).toString(),
              QStringLiteral("Memphis"));
    checkAll("corrected");
    EXPECT_EQ(review->lblData(0)->text(), QStringLiteral("T-4"));

    // Corrected again, the trip Review has picked: the strip shows it as stored now.
    ASSERT_TRUE(pickRow(list(update.get()), QStringLiteral("T-4")));
    type(find<QPlainTextEdit>(update.get(), QStringLiteral("txtBox_0")), QStringLiteral("Memphis East"));
    responder.answerNext({QMessageBox::Yes, QMessageBox::No});
    click(update.get(), "cmdSave");
    checkAll("picked trip corrected");
    EXPECT_EQ(review->lblData(2)->text(), QStringLiteral("Memphis East"));

    // Deleted in Update Trip.
    ASSERT_TRUE(pickRow(list(update.get()), QStringLiteral("T-7")));
    responder.answerNext({QMessageBox::Yes, QMessageBox::Yes});  // the component's question, another deletion
    click(update.get(), "cmdDelete");
    ASSERT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblTrips;")).toInt(), 7);
    checkAll("deleted");
    EXPECT_EQ(model(update.get())->rowOfKey(QStringLiteral("T-7")), -1);
    EXPECT_FALSE(model(review.get())->hasKey(QStringLiteral("T-7")));
}

TEST_F(ListFollow, StartDateHeadingSortsRealDatesInEveryRegion)
{
    const QLocale regions[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::English, QLocale::UnitedKingdom)};
    for (const QLocale& region : regions) {
        SCOPED_TRACE(region.name().toStdString());
        QLocale::setDefault(region);
        auto update = showWindow<frmUpdateTrip>();
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            sortByStart(update.get(), order);
            EXPECT_EQ(shown(update.get()), expected(order));
            QList<QDate> days;
            for (int r = 0; r < model(update.get())->rowCount(); ++r)
                days << trips::DateFromText(model(update.get())->text(r, trips::col::StartDate));
            QList<QDate> sorted(std::begin(kStarts), std::end(kStarts));
            std::sort(sorted.begin(), sorted.end());
            if (order == Qt::DescendingOrder)
                std::reverse(sorted.begin(), sorted.end());
            EXPECT_EQ(days, sorted) << "the regional short dates shown, read back";
        }
    }
}

// The lists read the trips as stored and put them in order themselves: the same order as the
// component's, by end date (none first, a time of day after its day), then traveller as names
// sort (case and accents aside), then ID; a trip saved later takes the place a fresh read gives it.
TEST_F(ListFollow, TheListPutsTheTripsInTheComponentsOrder)
{
    const struct {
        const char* id;
        const char* user;
        QVariant end;
    } more[] = {
        {"T-20", "émile Roy", QStringLiteral("2024-11-08")},
        {"T-21", "Emile Roy", QStringLiteral("2024-11-08")},
        {"T-22", "emile roy", QStringLiteral("2024-11-08")},
        {"T-23", "Ann Lee", QStringLiteral("2024-11-08")},
        {"T-24", "Zoë Park", QVariant()},
        {"T-25", "Ann Lee", QStringLiteral("2024-11-08 09:30:00")},
        {"T-26", "Ann Lee", QStringLiteral("2024-11-08")},
        {"T-27", "Pat Traveler", QStringLiteral("1999-01-01")},
    };
    for (const auto& trip : more)
        insertTripColumns(folder, {{QStringLiteral("TripID"), QString::fromUtf8(trip.id)},
                                   {QStringLiteral("UserName"), QString::fromUtf8(trip.user)},
                                   {QStringLiteral("EndDate"), trip.end}});
    const auto componentsOrder = [this] {
        QStringList keys;
        auto rows = folder.open()->execute(
            QStringLiteral("SELECT TripID FROM tblTrips ORDER BY EndDate, UserName COLLATE NAMES, ID"));
        for (; !rows->eof(); rows->moveNext())
            keys << rows->field(QStringLiteral("TripID")).toString();
        return keys;
    };
    auto update = showWindow<frmUpdateTrip>();
    EXPECT_EQ(shown(update.get()), componentsOrder());
    EXPECT_EQ(shown(update.get()).mid(0, 2), (QStringList{"T-24", "T-27"}));

    // Ends the same day as T-20 and its namesakes: after them, and before the time of day.
    auto add = showWindow<frmAddTrip>();
    setDates(add.get(), QDate(2024, 11, 6), QDate(2024, 11, 8));
    typeKeys(find<QPlainTextEdit>(add.get(), QStringLiteral("txtBox_0")), QStringLiteral("Memphis"));
    type(add.get(), 1, QStringLiteral("1000"));
    type(add.get(), 2, QStringLiteral("1120"));
    click(add.get(), "cmdTotalMiles");
    responder.answerNext({QMessageBox::Yes, QMessageBox::No});
    click(add.get(), "cmdSave");
    ASSERT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblTrips;")).toInt(), 16);
    EXPECT_EQ(shown(update.get()), componentsOrder());
}
