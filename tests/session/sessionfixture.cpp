/*
 * Prepares a database with an owner, two users and sixteen trips, then lets a journey start the
 * program on it and find its windows. SetUp puts the locale, the settings folder and the message
 * handler in place first, because the program is started only when the test calls startProgram.
 * Qt's messages gather in one list shared by all journeys, which SetUp empties. TearDown closes
 * the program before it puts the environment and locale back.
 */
#include "sessionfixture.h"

#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "app/modMain.h"
#include "common/programrun.h"
#include "common/seed.h"
#include "kit/modGlobal.h"

#include <QApplication>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <tuple>

namespace {

QStringList& messages()
{
    static QStringList said;
    return said;
}

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    messages() << text;
    // An installed handler replaces Qt's own output, so the text is passed on to stderr by hand.
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

}  // namespace

void SessionJourney::SetUp()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Kept only when set, so that TearDown can tell an unset variable from an empty one.
    if (qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
        m_configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path() + QStringLiteral("/config")));
    folder.installResources();
    folder.exec(
        QStringLiteral("UPDATE tblConfig SET FName = 'Jo', LName = 'Roe', FullName = 'Jo Roe', City = 'Ames', "
                       "State = 'IA', Zip = '50010', OneUse = 3"));
    for (const auto& [id, first, last] : {std::tuple{"U-1", "Pat", "Lee"}, std::tuple{"U-2", "Ann", "Ray"}})
        insertUser(folder, {.userID = QString::fromLatin1(id),
                            .firstName = QString::fromLatin1(first),
                            .lastName = QString::fromLatin1(last),
                            .address = QStringLiteral("1 Main St"),
                            .city = QStringLiteral("Ames"),
                            .state = QStringLiteral("IA"),
                            .zip = QStringLiteral("50010"),
                            .userName = QStringLiteral("%1 %2").arg(QLatin1String(first), QLatin1String(last))});
    for (int i = 1; i <= 16; ++i) {
        TripRow trip;
        trip.tripID = QStringLiteral("T-%1").arg(i);
        trip.userName = i % 2 ? QStringLiteral("Pat Lee") : QStringLiteral("Ann Ray");
        // Trip 1 starts on 2 February, trip 12 on 13 January and trip 16 on 17 May. The day never
        // passes 17, so the date is valid in every month.
        trip.start = QDate(2026, 1 + i % 12, 1 + i);
        trip.end = trip.start.addDays(2);
        insertTrip(folder, trip);
    }
    messages().clear();
    qInstallMessageHandler(keepMessage);
    m_guard.emplace();
}

void SessionJourney::TearDown()
{
    // From here on, messages are no longer kept, and the guard goes before the program closes, so
    // it reports no window met while closing.
    qInstallMessageHandler(nullptr);
    m_guard.reset();
    programrun::closeProgram();
    if (m_configHome)
        qputenv("XDG_CONFIG_HOME", *m_configHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
    QLocale::setDefault(QLocale::c());
}

bool SessionJourney::startProgram()
{
    if (!programrun::startProgram())
        return false;
    // Real keys reach only the active window, so a visible main window is not enough.
    return session::waitFor([] { return frmMain::instance() && frmMain::instance()->isActiveWindow(); });
}

QWidget* SessionJourney::childInFront(const QString& name)
{
    QWidget* found = nullptr;
    session::waitFor([&] {
        // Looked up anew in each round, since neither the main window nor its area need exist yet.
        // The result is also reset each time, so a timeout gives nullptr.
        auto* area = frmMain::instance() ? frmMain::instance()->findChild<QMdiArea*>() : nullptr;
        QMdiSubWindow* sub = area ? area->activeSubWindow() : nullptr;
        found =
            sub && sub->widget() && sub->widget()->objectName() == name && sub->isVisible() ? sub->widget() : nullptr;
        return found != nullptr;
    });
    return found;
}

QStringList SessionJourney::qtMessages() const
{
    return messages();
}
