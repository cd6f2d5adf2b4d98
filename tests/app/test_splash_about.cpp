// The splash window's progress and labels, and the About window.
#include "app/frmAbout.h"
#include "app/frmSplash.h"
#include "app/modMain.h"
#include "shell_fixture.h"
#include "travel/travellog.h"

#include <QDateTime>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest/QTest>

namespace {

using namespace drive;

// The values list is one timeline of two kinds of entry: a plain number is the bar read at a wait,
// a negative one is a change reported by the bar with its sign flipped, so -2 means the bar moved
// to 2.
struct SplashSeen {
    std::vector<int> values;  // the bar at every wait, then its later changes
    QStringList labels;
    bool picture = false;
    bool visible = false;
};

// Runs the splash with an instant pace and records what it showed.
SplashSeen runSplash()
{
    SplashSeen seen;
    // setPace returns the pace it replaces. The previous one goes back in after Run, because this
    // lambda refers to a local of this function and must not be called once the function has
    // returned.
    const frmSplash::Pace previous = frmSplash::setPace([&seen](qint16 seconds) {
        EXPECT_EQ(seconds, 0);
        QWidget* splash = topLevel(QStringLiteral("frmSplash"));
        if (!splash)
            return true;
        auto* bar = splash->findChild<QProgressBar*>(QStringLiteral("proBar"));
        // The list is empty only at the first wait, since each wait that finds the splash adds an
        // entry below. The labels are therefore read once and the signal is connected once; a
        // second connection would record each change twice.
        if (seen.values.empty()) {
            seen.visible = true;
            for (const char* name :
                 {"lblLicenseTo", "lblCompany", "lblCity", "lblProductName", "lblVersion", "lblWarning"})
                seen.labels << splash->findChild<QLabel*>(QString::fromLatin1(name))->text();
            auto* logo = splash->findChild<QLabel*>(QStringLiteral("imgLogo"));
            seen.picture = !logo->pixmap().isNull();
            // The connection lasts as long as the bar does, and it writes into seen, so the splash
            // has to be gone before this function hands its result back.
            QObject::connect(bar, &QProgressBar::valueChanged, [&seen](int v) { seen.values.push_back(-v); });
        }
        seen.values.push_back(bar->value());
        return true;
    });
    frmSplash::Run();
    frmSplash::setPace(previous);
    return seen;
}

TEST(Splash, AKeyOrAClickGoesOnAtOnce)
{
    TestFolder folder;
    installResources(folder);
    for (const bool key : {true, false}) {
        int waits = 0;
        const frmSplash::Pace previous = frmSplash::setPace([&waits, key](qint16) {
            // The input is sent from inside the second wait, while Run is still working. A full
            // run makes eight waits, so a count that stays at 2 shows that the remaining six were
            // never asked for.
            if (++waits == 2) {
                QWidget* splash = topLevel(QStringLiteral("frmSplash"));
                if (key)
                    QTest::keyClick(splash, Qt::Key_Space);
                else
                    QTest::mouseClick(splash, Qt::LeftButton);
            }
            return true;
        });
        frmSplash::Run();
        frmSplash::setPace(previous);
        EXPECT_EQ(waits, 2) << (key ? "a key" : "a click") << " skips the six waits still to come";
    }
}

TEST(Splash, StepsTheBarEvenlyAndShowsTheOwner)
{
    TestFolder folder;
    installResources(folder);
    // These are globals that the splash reads for its labels, so they are set before the run and
    // cleared at the end to keep the owner out of later tests.
    strOwnerName = QStringLiteral("Ann Lee");
    strOwnerCity = QStringLiteral("Ames, IA 50010");
    const SplashSeen seen = runSplash();
    EXPECT_TRUE(seen.visible);
    // Waits see 0, 2, ... 14; the change to 16 (recorded negated) comes after the last wait.
    const std::vector<int> expected = {0, -2, 2, -4, 4, -6, 6, -8, 8, -10, 10, -12, 12, -14, 14, -16};
    // Eight waits and eight changes give sixteen entries. Their strict alternation shows that each
    // step of 2 comes after one wait and before the next, and that the bar never jumps or repeats
    // a value.
    EXPECT_EQ(seen.values, expected);
    EXPECT_EQ(seen.labels, (QStringList{"Initalizing: ", "Ann Lee", "Ames, IA 50010", "Roadfarer", "Version 1.0.0",
                                        QStringLiteral("Copyright \u00A9 2026 Roadfarer")}));
    EXPECT_TRUE(seen.picture);
    EXPECT_EQ(topLevel(QStringLiteral("frmSplash")), nullptr) << "Run unloads the splash";
    strOwnerName.clear();
    strOwnerCity.clear();
    travelLog().release();
}

TEST(Splash, RunsWithoutItsPicture)
{
    // No resources are installed here, so the logo has no picture to load. The bar must still
    // reach 16, and the responder must have been asked nothing.
    TestFolder folder;
    Responder responder;
    const SplashSeen seen = runSplash();
    EXPECT_TRUE(seen.visible);
    EXPECT_FALSE(seen.picture);
    EXPECT_EQ(seen.values.back(), -16);
    EXPECT_TRUE(responder.asked().empty());
    travelLog().release();
}

TEST(Splash, RealPaceWaitsForTheClock)
{
    // Only the pace is checked here (two waits, not the whole eight seconds): each wait lasts
    // until the clock turns to a new second, so two of them see it turn twice.
    TestFolder folder;
    // Swapping in an empty pace is the way to get hold of the one in use, which is then called
    // directly, without a splash, and put back at the end.
    const frmSplash::Pace real = frmSplash::setPace({});
    ASSERT_TRUE(real);
    const qint64 start = QDateTime::currentSecsSinceEpoch();
    // Begun at 100.7 seconds, the first wait ends at 101 and the second at 102, so the checks
    // compare 101 with 100 and 102 with 101.
    real(0);
    const qint64 afterOne = QDateTime::currentSecsSinceEpoch();
    real(0);
    EXPECT_GT(afterOne, start);
    EXPECT_GT(QDateTime::currentSecsSinceEpoch(), afterOne);
    frmSplash::setPace(real);
}

TEST(About, ShowsVersionTextAndMakerOnceAndClosesWithOk)
{
    TestFolder folder;
    installResources(folder);
    frmAbout* about = frmAbout::ShowWindow();
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Roadfarer  1.0.0"));
    EXPECT_FALSE(about->windowIcon().isNull());
    EXPECT_EQ(find<QLabel>(about, QStringLiteral("lblHeader"))->text(), QStringLiteral("Roadfarer  1.0.0"));
    const QString text = find<QTextEdit>(about, QStringLiteral("rtBox"))->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Roadfarer\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\u00A9"))) << "the copyright sign is shown";
    // Both sides are compared as std::string because gtest prints that type as readable text when
    // they differ.
    EXPECT_EQ(text.toStdString(),
              QStringLiteral("Roadfarer\n"
                             "A log of business trips and what they cost\n"
                             "Keeps your users, their trips, the miles driven and ten kinds of expense \u2014 "
                             "and prints an expense report for each trip, a summary of all trips and a "
                             "summary by user.\n"
                             "Copyright \u00A9 2026 Roadfarer. All rights reserved.")
                  .toStdString());
    EXPECT_EQ(find<QLabel>(about, QStringLiteral("Label2"))->text(), frmAbout::makerName());
    EXPECT_EQ(find<QLabel>(about, QStringLiteral("Label3"))->text(), frmAbout::makerAddress());
    EXPECT_EQ(find<QLabel>(about, QStringLiteral("lblDataFolder"))->text(),
              QStringLiteral("Your data: ") + folder.path())
        << "the owner can see where the records are kept";
    EXPECT_EQ(frmAbout::ShowWindow(), about) << "opening again brings the same window forward";
    click(about, QStringLiteral("cmdOK"));
    EXPECT_FALSE(about->isVisible());
    // No event loop runs in the test, so the deletion left pending by the close is carried out by
    // hand; only then can instance() be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmAbout::instance(), nullptr);
}

// OK is the default button: Return and Enter press it, wherever the focus is in the window.
TEST(About, ReturnAndEnterPressOk)
{
    TestFolder folder;
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        frmAbout* about = frmAbout::ShowWindow();
        about->activateWindow();
        QWidget* focus = find<QTextEdit>(about, QStringLiteral("rtBox"));
        focus->setFocus();
        // The key goes to the text box and not to the button, so the window closes only if the key
        // finds its way to OK from there.
        QTest::keyClick(focus, key);
        EXPECT_FALSE(about->isVisible()) << (key == Qt::Key_Return ? "Return" : "Enter");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frmAbout::instance(), nullptr);
    }
}

TEST(About, ShowsWithoutItsFiles)
{
    TestFolder folder;
    frmAbout* about = frmAbout::ShowWindow();
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(find<QTextEdit>(about, QStringLiteral("rtBox"))->toPlainText().isEmpty());
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Roadfarer  1.0.0"));
    // Nothing has closed this window, so the test deletes it rather than leave it open for the
    // next one.
    delete about;
}

}  // namespace
