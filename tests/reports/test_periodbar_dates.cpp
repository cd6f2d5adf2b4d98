// The period bar's From and To: dates typed as people write them, and where a box ticked on starts.
#include "common/responder.h"
#include "common/seed.h"
#include "common/showwindow.h"
#include "common/testfolder.h"
#include "common/typeddates.h"
#include "common/windowdriver.h"
#include "reports/periodbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PeriodBarDates : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir::setCurrent(folder.path());  // the reports read the database below it
        // The log's first and last real start days, around a start that is no day at all.
        const char* starts[] = {"2024-03-02", "2023-11-30", "2025-01-01 10:30:00", "2025-02-30"};
        int id = 0;
        for (const char* start : starts)
            insertTripColumns(folder, {{QStringLiteral("TripID"), QStringLiteral("T-%1").arg(++id)},
                                       {QStringLiteral("UserName"), QStringLiteral("Bo Ray")},
                                       {QStringLiteral("StartDate"), QString::fromLatin1(start)}});
    }

    void TearDown() override { QDir::setCurrent(m_previousFolder); }

    template <typename T>
    static T* find(QWidget* bar, const char* name)
    {
        return drive::find<T>(bar, QLatin1String(name));
    }
    static void tick(QWidget* bar, const char* name) { QTest::mouseClick(find<QCheckBox>(bar, name), Qt::LeftButton); }

    TestFolder folder;
    Responder responder;

private:
    QString m_previousFolder = QDir::currentPath();
};

class PeriodBarRegions : public PeriodBarDates, public ::testing::WithParamInterface<DateRegion> {};

TEST_P(PeriodBarRegions, FromTakesWhatReadsAsADate)
{
    const DefaultLocale region(GetParam().name);
    auto bar = showWindow<PeriodBar>();
    tick(bar.get(), "chkFrom");
    auto* from = find<QDateEdit>(bar.get(), "datFrom");
    for (const TypedDate& row : GetParam().rows) {
        typeAndLeave(from, QStringLiteral("From"), row, responder);
        if (row.expected.isValid()) {
            EXPECT_EQ(bar->filter().from, row.expected) << row.typed;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Regions, PeriodBarRegions, ::testing::ValuesIn(dateRegions()), DateRegionName());

TEST_F(PeriodBarDates, HomeThenTypingGivesTheTypedDate)
{
    const DefaultLocale region("en_US");
    auto bar = showWindow<PeriodBar>();
    QDate announced;
    QObject::connect(bar.get(), &PeriodBar::changed,
                     [&](const report::TripFilter& filter) { announced = filter.from; });
    tick(bar.get(), "chkFrom");
    auto* from = find<QDateEdit>(bar.get(), "datFrom");
    auto* edit = from->findChild<QLineEdit*>();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() * 2 / 3, edit->height() / 2));
    ASSERT_TRUE(from->hasFocus());
    QTest::keyClick(from, Qt::Key_Home);
    QTest::keyClicks(from, QStringLiteral("6/1/2026"));
    QTest::keyClick(from, Qt::Key_Tab);
    EXPECT_EQ(from->date(), QDate(2026, 6, 1));
    EXPECT_EQ(from->text(), QStringLiteral("6/1/2026"));
    EXPECT_EQ(announced, QDate(2026, 6, 1)) << "the summaries are rebuilt for it";
    EXPECT_TRUE(responder.asked().empty());
}

// A bound ticked on starts at the first or last day of the period chosen, or with none chosen of
// the trips in the log (by their start days), never at today.
TEST_F(PeriodBarDates, TickedBoundsStartAtThePeriodsDays)
{
    const DefaultLocale region("en_US");
    auto bar = showWindow<PeriodBar>();
    tick(bar.get(), "chkFrom");
    EXPECT_EQ(bar->filter().from, QDate(2023, 11, 30));
    tick(bar.get(), "chkTo");
    EXPECT_EQ(bar->filter().to, QDate(2025, 1, 1));

    find<QComboBox>(bar.get(), "cboPeriod")->setCurrentText(QStringLiteral("Last year"));
    const int lastYear = QDate::currentDate().year() - 1;
    for (const char* bound : {"chkFrom", "chkTo"}) {
        tick(bar.get(), bound);  // off
        tick(bar.get(), bound);  // on again
    }
    EXPECT_EQ(bar->filter().from, QDate(lastYear, 1, 1));
    EXPECT_EQ(bar->filter().to, QDate(lastYear, 12, 31));

    // A date typed is the period's bound from then on.
    auto* to = find<QDateEdit>(bar.get(), "datTo");
    to->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(to, QStringLiteral("2024-12-24"));
    QTest::keyClick(to, Qt::Key_Tab);
    tick(bar.get(), "chkTo");
    tick(bar.get(), "chkTo");
    EXPECT_EQ(bar->filter().to, QDate(2024, 12, 24));

    // With nothing chosen any more, the log's days again.
    tick(bar.get(), "chkFrom");
    tick(bar.get(), "chkTo");
    EXPECT_TRUE(bar->filter().isEmpty());
    tick(bar.get(), "chkTo");
    EXPECT_EQ(bar->filter().to, QDate(2025, 1, 1));
    EXPECT_FALSE(bar->filter().from.isValid());
    EXPECT_TRUE(responder.asked().empty());
}

}  // namespace
