// The summaries' choice of traveller and the summary by user after Update User deleted a
// traveller and kept the trips, or renamed one and carried them: the travellers are the names
// the trips carry, also in a bar that was open at the time.
#include "common/responder.h"
#include "common/windowdriver.h"
#include "pagecheck.h"
#include "reports/periodbar.h"
#include "reports/reportobjects.h"
#include "travel/travellog.h"
#include "tripdata.h"
#include "users/frmUpdateUser.h"

#include <QComboBox>
#include <QTreeView>
#include <array>

namespace {

class TravellerChoice : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        folder.installResources();
        for (const auto& [id, first, last] : {std::array{"U-1", "Ann", "Zeller"}, std::array{"U-2", "Bo", "Ray"}})
            insertUser(folder, {.userID = id,
                                .firstName = first,
                                .lastName = last,
                                .address = "1 Elm",
                                .city = "Ames",
                                .state = "IA",
                                .zip = "50010",
                                .userName = QLatin1String(first) + QLatin1Char(' ') + QLatin1String(last)});
        const char* const trips[][2] = {{"T-1", "Ann Zeller"}, {"T-2", "Bo Ray"}, {"T-3", "Ann Zeller"}};
        for (const auto& [id, name] : trips) {
            TripRow trip;
            trip.tripID = QLatin1String(id);
            trip.userName = QLatin1String(name);
            insertTrip(folder, trip);
        }
    }
    void TearDown() override
    {
        travelLog().release();
        ReportFixture::TearDown();
    }

    // Picks Ann Zeller in Update User and presses `button`, giving `answers` to its questions.
    void changeAnn(const char* button, std::initializer_list<QMessageBox::StandardButton> answers,
                   const QString& lastName = {})
    {
        frmUpdateUser window;
        window.show();
        ASSERT_TRUE(drive::pickRow(drive::find<QTreeView>(&window, QStringLiteral("lvUsers")), QStringLiteral("U-1")));
        if (!lastName.isEmpty())
            drive::type(&window, 1, lastName);
        responder.answerNext(answers);
        drive::click(&window, QLatin1String(button));
    }
    static QStringList travellers(const PeriodBar& bar)
    {
        auto* names = bar.findChild<QComboBox*>(QStringLiteral("cboTraveller"));
        QStringList listed;
        for (int i = 0; i < names->count(); ++i)
            listed << names->itemText(i);
        return listed;
    }
    static QString chosen(const PeriodBar& bar)
    {
        return bar.findChild<QComboBox*>(QStringLiteral("cboTraveller"))->currentText();
    }
    // The travellers the summary by user prints, with the trips it counts for the choice.
    static std::pair<QStringList, QString> summaryByUser(const report::TripFilter& filter = {})
    {
        executeCommand(ReportId::UserTrips, QString(), filter);
        const report::Document doc = reportObject(ReportId::UserTrips).render(usLetter());
        QStringList groups;
        for (const report::Page& page : doc.pages)
            for (const char* name : {"Ann O'Hara", "Ann Zeller", "Bo Ray"})
                if (itemWithText(page, QLatin1String(name)) && !groups.contains(QLatin1String(name)))
                    groups << QLatin1String(name);
        return {groups, besides(doc.pages.back(), QStringLiteral("TRIPS:"))};
    }

    Responder responder;
};

TEST_F(TravellerChoice, KeptTripsStayATravellerToChooseAndReport)
{
    PeriodBar open;
    changeAnn("cmdDelete", {QMessageBox::Yes, QMessageBox::No});
    ASSERT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblUsers WHERE UserID = 'U-1';")).toInt(), 0);
    const QStringList listed{"All travellers", "Ann Zeller", "Bo Ray"};
    EXPECT_EQ(travellers(PeriodBar()), listed);
    EXPECT_EQ(travellers(open), listed);
    EXPECT_EQ(summaryByUser(), std::make_pair(QStringList{"Ann Zeller", "Bo Ray"}, QStringLiteral("3")));
    EXPECT_EQ(summaryByUser({{}, {}, QStringLiteral("Ann Zeller")}),
              std::make_pair(QStringList{"Ann Zeller"}, QStringLiteral("2")));
}

// An open bar lists the new name at once; a traveller chosen there stays chosen, as the report
// on view was made for that name.
TEST_F(TravellerChoice, OpenBarFollowsACarriedRename)
{
    PeriodBar all;
    PeriodBar annChosen;
    annChosen.setFilter({{}, {}, QStringLiteral("Ann Zeller")});
    changeAnn("cmdSave", {QMessageBox::Yes, QMessageBox::No}, QStringLiteral("O'Hara"));
    EXPECT_EQ(travellers(all), (QStringList{"All travellers", "Ann O'Hara", "Bo Ray"}));
    EXPECT_EQ(chosen(all), QStringLiteral("All travellers"));
    EXPECT_EQ(travellers(annChosen), (QStringList{"All travellers", "Ann O'Hara", "Bo Ray", "Ann Zeller"}));
    EXPECT_EQ(chosen(annChosen), QStringLiteral("Ann Zeller"));
    EXPECT_EQ(summaryByUser(), std::make_pair(QStringList{"Ann O'Hara", "Bo Ray"}, QStringLiteral("3")));
}

}  // namespace
