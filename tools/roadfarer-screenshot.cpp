// roadfarer-screenshot OUT.png: the picture of the main window that the AppStream metadata
// shows. It makes a data folder of its own in a temporary directory with a few sample trips,
// opens the main window with the trips summary and Add Trip on a screen of its own (offscreen
// unless told otherwise) and saves the window as a PNG. Run by the build, never installed.
#include "app/frmMain.h"
#include "app/openers.h"
#include "dbcare/initdb.h"
#include "gui/msgbox.h"
#include "platform/datafolder.h"
#include "reports/reportobjects.h"
#include "travel/travellog.h"
#include "trips/tripcalc.h"
#include "trips/tripform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <stdexcept>

namespace {

struct SampleTrip {
    const char* user;
    const char* destination;
    QDate start;
    int days;
    int odometerStart, odometerEnd;
    const char* rate;
    std::array<const char*, trips::ExpenseCount> expenses;  // Lodging .. Rental Car
    const char* notes;
};

// A data folder of its own with a fresh key, whatever travel.ini the program folder holds.
void makeSampleDatabase(const QString& folder)
{
    QFile settings(folder + QStringLiteral("/travel.ini"));
    if (!settings.open(QIODevice::WriteOnly) || settings.write("[Database]\nPath=/mdb/travel.mdb\nPassword=\n") < 0 ||
        !settings.flush())
        throw std::runtime_error("no travel.ini for the sample database");
    settings.close();
    QString message;
    if (initdb::createProgramDatabase(folder, &message) != initdb::Result::Created)
        throw std::runtime_error(("no sample database: " + message).toStdString());
}

void addUser(const QString& id, const QString& first, const QString& last, const QString& city)
{
    std::vector<QString> user = {first,
                                 last,
                                 QStringLiteral("12 Harbour Road"),
                                 city,
                                 QStringLiteral("IA"),
                                 QStringLiteral("50010"),
                                 QStringLiteral("515-555-0142"),
                                 first + QLatin1Char(' ') + last,
                                 QString(),
                                 id};
    if (!travelLog().AddUser(user))
        throw std::runtime_error("a sample user was not saved");
}

trips::TripEntry entryOf(const SampleTrip& t)
{
    trips::TripEntry entry;
    entry.cboBox = QString::fromUtf8(t.user);
    entry.datBox = {t.start, t.start.addDays(t.days)};
    entry.txtBox[trips::box::Destination] = QString::fromUtf8(t.destination);
    entry.txtBox[trips::box::OdometerStart] = QString::number(t.odometerStart);
    entry.txtBox[trips::box::OdometerEnd] = QString::number(t.odometerEnd);
    entry.txtBox[trips::box::RatePerMile] = QLatin1String(t.rate);
    for (int k = 0; k < trips::ExpenseCount; ++k) {
        entry.txtBox[size_t(trips::box::FirstExpense + k)] = QLatin1String(t.expenses[size_t(k)]);
        entry.chkBox[size_t(k)] = *t.expenses[size_t(k)] ? Qt::Checked : Qt::Unchecked;
    }
    entry.rtBox = QString::fromUtf8(t.notes);
    return entry;
}

// Saved as Add Trip saves: the totals worked out from the amounts.
void addTrip(int number, const SampleTrip& t)
{
    trips::TripRecord r = trips::BuildTripRecord(entryOf(t), [number] { return QStringLiteral("T-%1").arg(number); });
    if (!travelLog().AddTrip(r.strText, r.sngCosts, r.datDate, r.lngMiles))
        throw std::runtime_error("a sample trip was not saved");
}

void seed()
{
    addUser(QStringLiteral("U-1"), QStringLiteral("Pat"), QStringLiteral("Lee"), QStringLiteral("Ames"));
    addUser(QStringLiteral("U-2"), QStringLiteral("Ana"), QStringLiteral("Núñez"), QStringLiteral("Des Moines"));
    const int year = QDate::currentDate().year();
    // clang-format off
    const SampleTrip samples[] = {
        {"Pat Lee", "Memphis, TN", QDate(year, 3, 4), 2, 41200, 41680, "0.655",
         {"189.50", "72.25", "40.00", "", "", "", "", "12.50", "", ""}, "Trade fair"},
        {"Ana Núñez", "Chicago, IL", QDate(year, 4, 14), 3, 18050, 18720, "0.655",
         {"412.00", "96.40", "55.10", "", "", "", "18.00", "48.00", "", ""}, "Client workshop"},
        {"Pat Lee", "Omaha, NE", QDate(year, 5, 21), 1, 41890, 42180, "0.655",
         {"", "38.75", "31.20", "", "", "", "", "", "", ""}, "Site visit"},
    };
    // clang-format on
    int number = 0;
    for (const SampleTrip& trip : samples)
        addTrip(++number, trip);
}

void trigger(QWidget* window, const char* action)
{
    if (auto* item = window->findChild<QAction*>(QLatin1String(action)))
        item->trigger();
    QApplication::processEvents();
}

// Add Trip with a trip being typed, over the summary of the trips above.
QImage mainWindowPicture()
{
    frmMain::Load();
    RegisterChildWindows();
    frmMain* main = frmMain::instance();
    main->setWindowState(Qt::WindowNoState);
    main->resize(1180, 760);
    main->show();
    trigger(main, "mnuReportsTripSummary");
    trigger(main, "mnuFileAddTrip");
    if (auto* form = main->findChild<TripForm*>()) {
        const int year = QDate::currentDate().year();
        trips::TripEntry typed = entryOf({"Ana Núñez",
                                          "Kansas City, MO",
                                          QDate(year, 6, 9),
                                          2,
                                          18900,
                                          19280,
                                          "0.655",
                                          {"154.00", "61.30", "38.90", "", "", "", "", "16.00", "", ""},
                                          "Supplier visit"});
        for (auto total :
             {trips::CalcTotalMiles, trips::CalcTotalMileage, trips::CalcTotalExpense, trips::CalcGrandTotal})
            total(typed);
        form->setEntry(typed);
    }
    trigger(main, "mnuWindowsCascade");
    // Add Trip to the right, so the summary shows its trips beside it.
    for (QMdiSubWindow* frame : main->mdiArea()->subWindowList())
        if (frame->widget()->findChild<TripForm*>())
            frame->move(main->mdiArea()->width() - frame->width(), frame->y() + 40);
    QApplication::processEvents();
    return main->grab().toImage();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        std::fputs("usage: roadfarer-screenshot OUT.png\n", stderr);
        return 2;
    }
    QTemporaryDir folder;
    platform::setDataFolder(folder.path());
    // No box may wait for an answer where nobody looks: each is answered No.
    gui::setMessageResponder([](const gui::MessageRequest& box) {
        std::fprintf(stderr, "roadfarer-screenshot: %s\n", qPrintable(box.text));
        return QMessageBox::No;
    });
    int code = 0;
    try {
        if (!folder.isValid())
            throw std::runtime_error("no temporary folder");
        makeSampleDatabase(folder.path());
        // As at the program's start: the reports find the database from the data folder.
        QDir::setCurrent(folder.path());
        travelLog().renew();
        seed();
        const QImage picture = mainWindowPicture();
        if (picture.isNull() || !picture.save(args[1], "PNG"))
            throw std::runtime_error("the picture was not written");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "roadfarer-screenshot: %s\n", e.what());
        code = 2;
    }
    // Typed work in Add Trip is the sample's own: nothing asks before the windows go.
    releaseAllReports();
    delete frmMain::instance();
    travelLog().release();
    return code;
}
