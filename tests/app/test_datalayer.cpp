// Every write reaches every open window through the data layer alone: the program runs with Update
// Trip, Add Trip, Update User, Review and the overview open, each write of the table below is made
// through travelLog() (no window asks for it), and then every window shows the log as stored.
#include "app/frmMain.h"
#include "app/modMain.h"
#include "common/programrun.h"
#include "common/seed.h"
#include "common/windowdriver.h"
#include "dbcare/backup.h"
#include "gui/recordlistmodel.h"
#include "kit/modGlobal.h"
#include "reports/frmOverview.h"
#include "reports/overviewdata.h"
#include "shell_fixture.h"
#include "travel/travellog.h"
#include "trips/tripcalc.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <QTreeView>
#include <functional>
#include <ostream>

// Lets GoogleTest print a QString as readable text when a comparison fails. It stands outside the
// unnamed namespace because the lookup searches the namespace of QString itself, which is the
// global one.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using namespace drive;

// What the log holds, as the windows show it: each list sorted, so that only the content counts.
struct LogView {
    QStringList trips;  // "TripID | UserName | Destination"
    QStringList users;  // user names
    // Kept as text, since it is compared with the caption of a button.
    QString lodgingReceipts;
    QString tripsIn2024;
    QString owner;  // name; city line
};

QStringList sorted(QStringList list)
{
    // Sorts its own copy. Duplicates are kept, so a window that lists a row twice does not match
    // the log.
    list.sort();
    return list;
}

gui::RecordListModel* listModel(QWidget* window, const QString& list)
{
    // The cast gives null for a view with any other model, and the callers use the result
    // unchecked, so pass only lists backed by a RecordListModel.
    return qobject_cast<gui::RecordListModel*>(find<QTreeView>(window, list)->model());
}

QStringList tripRows(QWidget* window)
{
    // The model's key is the trip ID here. A row reads "T-1 | Pat Traveler | Tupelo" and must be
    // put together exactly as stored() does it, or equal content would compare as different.
    gui::RecordListModel* model = listModel(window, QStringLiteral("lvTrips"));
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r)
        rows << model->key(r) + QStringLiteral(" | ") + model->field(r, QStringLiteral("UserName")).toString() +
                    QStringLiteral(" | ") + model->field(r, QStringLiteral("Destination")).toString();
    return sorted(rows);
}

QStringList listedUsers(QWidget* window)
{
    gui::RecordListModel* model = listModel(window, QStringLiteral("lvUsers"));
    QStringList names;
    for (int r = 0; r < model->rowCount(); ++r)
        names << model->field(r, QStringLiteral("UserName")).toString();
    return sorted(names);
}

QStringList pickableUsers(QWidget* window)
{
    // Every entry counts, so a blank or extra line in the picker would fail the comparison with
    // the stored users.
    auto* picker = find<QComboBox>(window, QStringLiteral("cboBox"));
    QStringList names;
    for (int i = 0; i < picker->count(); ++i)
        names << picker->itemText(i);
    return sorted(names);
}

QByteArray pngReceipt()
{
    // Encodes a small picture in memory, so the receipt is a real PNG without a file to ship. The
    // returned bytes stay valid after the buffer is gone.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return buffer.data();
}

// Starts the whole program on a seeded log. The log holds two users with one trip each, and a copy
// of that state is kept for the restore at the end of the test. open() brings up windows through
// their menu commands, while stored() builds the expected view from the database for comparison
// with what the windows show.
class DataLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        installResources(folder);
        // OneUse = 1 together with a full name is the state a successful Save in the owner window
        // leaves.
        folder.exec(
            QStringLiteral("UPDATE tblConfig SET OneUse = 1, FName = 'Ann', LName = 'Lee', "
                           "FullName = 'Ann Lee', City = 'Ames', State = 'IA', Zip = '50010';"));
        insertUser(folder,
                   {.id = 1, .userID = "U-1", .firstName = "Pat", .lastName = "Traveler", .userName = "Pat Traveler"});
        insertUser(folder, {.id = 2, .userID = "U-2", .firstName = "Ann", .lastName = "Lee", .userName = "Ann Lee"});
        // A trip refers to its user by name, not by ID, so these names must match the users above.
        // That is also why renaming a user concerns the trips.
        insertTrip(folder, {.tripID = "T-1", .userName = "Pat Traveler", .destination = "Tupelo"});
        insertTrip(folder, {.tripID = "T-2", .userName = "Ann Lee", .destination = "Jackson"});
        // The copy is made after seeding and before the program starts, so it holds none of the
        // test's writes.
        dbcare::backupDatabase(folder.path(), folder.path() + QStringLiteral("/as-seeded.mdb"));
        // If the program does not start, this fatal failure skips the test body, but TearDown
        // still runs.
        ASSERT_TRUE(programrun::startProgram());
    }
    void TearDown() override { programrun::closeProgram(); }

    QWidget* open(const QString& command, const QString& window)
    {
        programrun::trigger(command);
        return mdiChild(frmMain::instance(), window);
    }

    LogView stored() const
    {
        // The trips, users, receipts and owner are read with the folder's own queries, not through
        // travelLog(), so a stale value held by the log could not agree with a stale window.
        LogView log;
        for (auto trips = folder.query(QStringLiteral("SELECT TripID, UserName, Destination FROM tblTrips;"));
             !trips->eof(); trips->moveNext())
            log.trips << trips->field(QStringLiteral("TripID")).toString() + QStringLiteral(" | ") +
                             trips->field(QStringLiteral("UserName")).toString() + QStringLiteral(" | ") +
                             trips->field(QStringLiteral("Destination")).toString();
        log.trips.sort();
        for (auto users = folder.query(QStringLiteral("SELECT UserName FROM tblUsers;")); !users->eof();
             users->moveNext())
            log.users << users->field(QStringLiteral("UserName")).toString();
        log.users.sort();
        // Expense 0 on T-1 is where the test files its receipt, and T-1 is the trip picked in
        // Update Trip, so this is the count its first receipt button has to show.
        log.lodgingReceipts =
            folder.scalar(QStringLiteral("SELECT count(*) FROM tblReceipts WHERE TripID = 'T-1' AND Expense = 0;"))
                .toString();
        // Worded exactly like the overview's label, so the two can be compared as plain text.
        log.tripsIn2024 = QStringLiteral("%1 trips in 2024").arg(report::LoadOverview(2024).trips);
        auto owner = folder.query(QStringLiteral("SELECT FullName, City, State, Zip FROM tblConfig;"));
        // OwnerCityLine is the program's own formatter, so the expected city line follows its
        // rules for joining city, state and postal code.
        log.owner = owner->field(QStringLiteral("FullName")).toString() + QStringLiteral("; ") +
                    OwnerCityLine(owner->field(QStringLiteral("City")).toString(),
                                  owner->field(QStringLiteral("State")).toString(),
                                  owner->field(QStringLiteral("Zip")).toString());
        return log;
    }

    TestFolder folder;
    Responder responder;
};

trips::TripRecord tripRecord(const QString& tripID, const QString& user, const QString& destination)
{
    // Fills in an entry as a user would and lets BuildTripRecord derive the texts, costs, dates
    // and miles that the log takes. The odometer runs 250 miles (1250 less 1000), and the dates
    // lie in 2024, the year the overview shows. The ID comes from the caller, so a test can name a
    // new trip or aim at a stored one.
    trips::TripEntry entry;
    entry.cboBox = user;
    entry.datBox = {QDate(2024, 5, 6), QDate(2024, 5, 9)};
    entry.txtBox[trips::box::Destination] = destination;
    entry.txtBox[trips::box::OdometerStart] = QStringLiteral("1000");
    entry.txtBox[trips::box::OdometerEnd] = QStringLiteral("1250");
    entry.txtBox[trips::box::RatePerMile] = QStringLiteral("0.5");
    entry.txtBox[trips::box::FirstExpense] = QStringLiteral("120");
    return trips::BuildTripRecord(entry, [&] { return tripID; });
}

bool saveNewTrip(const QString& tripID)
{
    trips::TripRecord r = tripRecord(tripID, QStringLiteral("Pat Traveler"), QStringLiteral("Memphis"));
    return travelLog().AddTrip(r.strText, r.sngCosts, r.datDate, r.lngMiles);
}

bool saveCorrection(const QString& tripID)
{
    // T-2 keeps its user and goes from Jackson to Natchez, so its destination is what changes in
    // the trip lists.
    trips::TripRecord r = tripRecord(tripID, QStringLiteral("Ann Lee"), QStringLiteral("Natchez"));
    return travelLog().UpdateTrip(r.strText, r.sngCosts, r.datDate, r.lngMiles);
}

std::vector<QString> userTexts(const QString& userID, const QString& first, const QString& last)
{
    // The order is fixed: the full name is at index 7 and the ID comes last, at index 9. "Ann" and
    // "Roe" give "Ann Roe".
    return {first, last, "1 Elm", "Tupelo", "MS", "38801", "", first + QLatin1Char(' ') + last, "", userID};
}

}  // namespace

TEST_F(DataLayer, EveryWriteReachesEveryOpenWindow)
{
    // All five windows are opened before the first write and stay open, so what they show later
    // must come from a refresh and not from loading.
    QWidget* updateTrip = open(QStringLiteral("mnuUtilsUpdateTripRecord"), QStringLiteral("frmUpdateTrip"));
    QWidget* addTrip = open(QStringLiteral("mnuFileAddTrip"), QStringLiteral("frmAddTrip"));
    QWidget* updateUser = open(QStringLiteral("mnuUtilsUpdateUserRecord"), QStringLiteral("frmUpdateUser"));
    QWidget* review = open(QStringLiteral("mnuReportsReviewReports"), QStringLiteral("frmReview"));
    auto* overview =
        qobject_cast<frmOverview*>(open(QStringLiteral("mnuReportsOverview"), QStringLiteral("frmOverview")));
    ASSERT_TRUE(updateTrip && addTrip && updateUser && review && overview);
    overview->showYear(2024);
    // Update Trip shows T-1, so its receipt counts are those of T-1.
    ASSERT_TRUE(pickRow(find<QTreeView>(updateTrip, QStringLiteral("lvTrips")), QStringLiteral("T-1")));
    // Reads the caption afresh at each call, because it changes as receipts come and go.
    const auto lodgingButton = [&] { return find<QToolButton>(updateTrip, QStringLiteral("cmdReceipts_0"))->text(); };

    // Lives outside the table because one row stores the new receipt's ID here and a later row
    // removes that receipt.
    qint64 receipt = 0;
    // The full name sits at index 10, after the ten fields of the owner window, and must agree
    // with the names at 0 and 1.
    std::vector<QString> owner = {"Jo", "Roe", "2 Oak", "", "Boone", "NC", "28607", "", "", "", "Jo Roe", "", ""};
    // clang-format off
    const struct {
        // The rows run in order and build on one another: T-3, U-3 and the receipt are added
        // before they are deleted. A row that is moved or dropped can leave a later one with
        // nothing to change.
        const char* write;
        std::function<bool()> make;
    } writes[] = {
        {"trip added", [] { return saveNewTrip(QStringLiteral("T-3")); }},
        {"trip corrected", [] { return saveCorrection(QStringLiteral("T-2")); }},
        {"trip deleted", [&] {
             // Deleting asks for confirmation, so the Yes has to be ready before the call.
             responder.answer(QMessageBox::Yes);
             QString id = QStringLiteral("T-3");
             return travelLog().DeleteTrip(id);
         }},
        {"user added", [] {
             std::vector<QString> user = userTexts(QStringLiteral("U-3"), QStringLiteral("Bo"), QStringLiteral("Ray"));
             return travelLog().AddUser(user);
         }},
        {"user renamed with the trips", [] {
             // Ann Lee becomes Ann Roe. T-2 carries her name, so the trip lists have to follow as
             // well as the user lists and pickers.
             std::vector<QString> user = userTexts(QStringLiteral("U-2"), QStringLiteral("Ann"), QStringLiteral("Roe"));
             return travelLog().UpdateUserAndTrips(user);
         }},
        {"user deleted", [&] {
             responder.answer(QMessageBox::Yes);
             QString id = QStringLiteral("U-3");
             return travelLog().DeleteUserKeepingTrips(id);
         }},
        {"receipt added", [&] {
             receipt = travelLog().AddReceipt(QStringLiteral("T-1"), {0, QStringLiteral("hotel.png"), pngReceipt()});
             return receipt > 0;
         }},
        {"receipt removed", [&] { return travelLog().RemoveReceipt(receipt); }},
        {"owner saved", [&] { return travelLog().UpdateConfig(owner); }},
        {"restored", [&] {
             // The restore exchanges the database without going through a write of travelLog(), so
             // replaced() must follow it to let the log and the windows know. Ann Lee, the Jackson
             // trip and the first owner are then back.
             dbcare::restoreDatabase(folder.path(), folder.path() + QStringLiteral("/as-seeded.mdb"));
             travelLog().replaced();
             return true;
         }},
    };
    // clang-format on
    for (const auto& w : writes) {
        SCOPED_TRACE(w.write);
        const LogView before = stored();
        ASSERT_TRUE(w.make());
        const LogView now = stored();
        // Guards the checks below: had the write changed nothing, windows that never refresh would
        // still match.
        ASSERT_FALSE(now.trips == before.trips && now.users == before.users &&
                     now.lodgingReceipts == before.lodgingReceipts && now.owner == before.owner)
            << "the write changed the log";
        // The test does not wait between the write and these checks, so the windows have to be up
        // to date by the time the write returns.
        EXPECT_EQ(tripRows(updateTrip), now.trips);
        EXPECT_EQ(tripRows(review), now.trips);
        EXPECT_EQ(find<QLabel>(overview, QStringLiteral("lblTrips"))->text(), now.tripsIn2024);
        EXPECT_EQ(pickableUsers(updateTrip), now.users);
        EXPECT_EQ(pickableUsers(addTrip), now.users);
        EXPECT_EQ(listedUsers(updateUser), now.users);
        EXPECT_EQ(lodgingButton(), now.lodgingReceipts);
        // The owner is kept in two globals rather than in one of the open windows; they are joined
        // here just as stored() joins the name and the city line.
        EXPECT_EQ(strOwnerName + QStringLiteral("; ") + strOwnerCity, now.owner);
    }
}
