// Dates typed into the trip windows as people write them, region by region.
#include "common/responder.h"
#include "common/seed.h"
#include "common/showwindow.h"
#include "common/testfolder.h"
#include "common/typeddates.h"
#include "common/windowdriver.h"
#include "kit/datebox.h"
#include "kit/unsaved.h"
#include "platform/datereader.h"
#include "platform/datetext.h"
#include "travel/travellog.h"
#include "trips/frmAddTrip.h"

#include <QDateEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Keys dates into the date boxes of Add Trip and checks the messages, the focus and the stored
// trips that follow. Each fixture test starts with one user and no trip inserted; the responder
// collects the message texts and supplies queued answers, so an answer is queued before the action
// that asks. Start Date runs once per region over that region's rows, while the End Date tests
// stay in en_US. The last test opens no window and checks that the short date format and the date
// reader agree.
class TripDateTyping : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.exec(
            QStringLiteral("INSERT INTO tblUsers (ID,UserID,FName,LName,UserName) "
                           "VALUES (1,'U-1','Ann','Lee','Ann Lee');"));
    }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so the window closes and the log is
        // released while the folder still exists.
        window.reset();
        travelLog().release();
    }
    // Add Trip open, `typed` keyed into its End Date and the box not left yet.
    QDateEdit* typeIntoEndDate(const QString& typed)
    {
        window = showWindow<frmAddTrip>();
        auto* end = drive::find<QDateEdit>(window.get(), QStringLiteral("datBox_1"));
        // The box gets the focus as if reached by Tab. No leaving key follows the typing, so the
        // caller decides what ends the entry.
        end->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(end, typed);
        return end;
    }
    int tripCount() const { return folder.scalar(QStringLiteral("SELECT count(*) FROM tblTrips;")).toInt(); }

    DefaultLocale region{"en_US"};
    TestFolder folder;
    Responder responder;
    std::unique_ptr<frmAddTrip> window;
};

class TripDateRegions : public TripDateTyping, public ::testing::WithParamInterface<DateRegion> {};

TEST_P(TripDateRegions, StartDateTakesWhatReadsAsADate)
{
    // The region is set before the window is built, so the box starts under it and not under the
    // fixture's en_US.
    const DefaultLocale inRegion(GetParam().name);
    window = showWindow<frmAddTrip>();
    auto* start = drive::find<QDateEdit>(window.get(), QStringLiteral("datBox_0"));
    ASSERT_TRUE(start);
    // One box takes all the rows in turn, so each row starts from what the row before it left
    // there.
    for (const TypedDate& row : GetParam().rows)
        typeAndLeave(start, QStringLiteral("Start Date"), row, responder);
}

INSTANTIATE_TEST_SUITE_P(Regions, TripDateRegions, ::testing::ValuesIn(dateRegions()), DateRegionName());

TEST_F(TripDateTyping, DateBeforeTheFirstTheBoxTakesIsNamed)
{
    auto* end = typeIntoEndDate(QStringLiteral("3/15/1999"));
    QTest::keyClick(end, Qt::Key_Tab);
    EXPECT_EQ(responder.texts(),
              std::vector<QString>{QStringLiteral("End Date: 3/15/1999 is before 1/1/2000, the first date it takes.")});
    EXPECT_TRUE(end->hasFocus());
}

// Neither a click on Save nor its Alt+S saves the trip with the date the box held before.
TEST_F(TripDateTyping, SaveWaitsForAnUnreadableDate)
{
    auto* end = typeIntoEndDate(QStringLiteral("3/45/2026"));
    // Read after the typing but before anything tries to take it: this day goes into the expected
    // message and must still be there at the end.
    const QDate held = end->date();
    const QString message = notADate(QStringLiteral("End Date"), QStringLiteral("3/45/2026"), held);

    drive::click(window.get(), QStringLiteral("cmdSave"));
    EXPECT_EQ(responder.texts(), std::vector<QString>{message});
    EXPECT_TRUE(end->hasFocus());

    // Without the clearing, the click's message would stay in the list and the comparison with
    // exactly one text would fail.
    responder.clear();
    QTest::keyClick(end, Qt::Key_S, Qt::AltModifier);
    QTest::qWait(300);  // the button's pressed look before it clicks
    EXPECT_EQ(responder.texts(), std::vector<QString>{message}) << "one message for one try";
    EXPECT_TRUE(end->hasFocus());
    EXPECT_EQ(end->text(), QStringLiteral("3/45/2026"));
    EXPECT_EQ(end->date(), held);
    EXPECT_EQ(tripCount(), 0);
}

// A date typed and not yet taken counts as typed work when the window closes.
TEST_F(TripDateTyping, DateBeingTypedIsTypedWork)
{
    auto* end = typeIntoEndDate(QStringLiteral("3/5/2026"));
    // The question comes up inside close(), so its answer has to be waiting by then.
    responder.answer(QMessageBox::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(responder.texts(), std::vector<QString>{kit::unsavedQuestion(QStringLiteral("the new trip"))});
    EXPECT_EQ(end->text(), QStringLiteral("3/5/2026")) << "the typing stays";
}

TEST(DateReading, WhatABoxShowsReadsBackInEveryRegion)
{
    const char* regions[] = {"en_US", "de_DE", "C",     "en_GB", "fr_FR", "ja_JP", "ko_KR", "hu_HU",
                             "ar_EG", "sv_SE", "nl_NL", "ru_RU", "fa_IR", "hi_IN", "zh_CN", "fi_FI"};
    // 5 March catches a swap of day and month, which would read back as 3 May; 9999 cannot come
    // back from a year cut to two digits.
    const QDate dates[] = {QDate(2000, 1, 1), QDate(2026, 3, 5), QDate(2026, 12, 31), QDate(9999, 12, 31)};
    for (const char* name : regions) {
        const QLocale locale{QLatin1String(name)};
        for (const QDate& date : dates) {
            const QString shown = locale.toString(date, platform::shortDateFormat(locale));
            EXPECT_EQ(platform::readDate(shown, locale), date) << name << " " << shown.toStdString();
        }
    }
}

}  // namespace
