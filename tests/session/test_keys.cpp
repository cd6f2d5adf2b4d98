// The keyboard as a user meets it in a real desktop session: each journey presses real keys
// through the X server and the window manager and checks what the program saved and showed.
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "app/modMain.h"
#include "common/programrun.h"
#include "common/windowdriver.h"
#include "kit/modGlobal.h"
#include "sessionfixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using session::keys;
using session::waitFor;

namespace {

bool shownWhole(QWidget* widget)
{
    return widget && widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect();
}

}  // namespace

// At first start the owner window comes up whole: its buttons in sight without scrolling, and
// Enter on the focused Save button saves what was typed.
TEST_F(SessionJourney, FirstStartOwnerWindowIsWholeAndEnterSaves)
{
    folder.exec(QStringLiteral("UPDATE tblConfig SET OneUse = 0, FName = '', LName = ''"));
    QSize shownSize;
    bool buttonsInSight = false;
    session::Answerer owner(QStringLiteral("frmConfig"), [&](QWidget* window) {
        shownSize = window->size();
        buttonsInSight = shownWhole(window->findChild<QPushButton*>(QStringLiteral("cmdSave"))) &&
                         shownWhole(window->findChild<QPushButton*>(QStringLiteral("cmdExit")));
        window->findChild<QLineEdit*>(QStringLiteral("txtBox_0"))->setFocus();
        session::type(QStringLiteral("Jo"));
        keys({QStringLiteral("Tab")});
        session::type(QStringLiteral("Roe"));
        keys({QStringLiteral("Tab")});
        session::type(QStringLiteral("1 Main St"));
        keys({QStringLiteral("Tab"), QStringLiteral("Tab")});
        session::type(QStringLiteral("Ames"));
        keys({QStringLiteral("Tab")});
        session::type(QStringLiteral("IA"));
        keys({QStringLiteral("Tab")});
        session::type(QStringLiteral("50010"));
        window->findChild<QPushButton*>(QStringLiteral("cmdSave"))->setFocus();
        session::Answerer saved(QStringLiteral("Owner information updated"),
                                [](QWidget*) { keys({QStringLiteral("Return")}); });
        keys({QStringLiteral("Return")});
        // Whatever happened, the window must not hold the journey up.
        if (!waitFor([window] { return !window->isVisible(); }, 3000))
            window->close();
    });
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(owner.times(), 1);
    EXPECT_TRUE(buttonsInSight) << "owner window " << shownSize.width() << "x" << shownSize.height();
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT LName FROM tblConfig")).toString(), QStringLiteral("Roe"));
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT OneUse FROM tblConfig")).toInt(), 1);
}

// A key skips the splash: no wait step runs after it.
TEST_F(SessionJourney, AKeySkipsTheSplash)
{
    int stepsAfterKey = 0;
    bool keySent = false;
    const frmSplash::Pace previous = frmSplash::setPace([&](qint16) {
        if (!keySent) {
            keySent = true;
            session::settle(300);
            keys({QStringLiteral("space")});
            return true;
        }
        ++stepsAfterKey;
        return WaitSeconds(0);
    });
    Main();
    frmSplash::setPace(previous);
    ASSERT_TRUE(keySent);
    EXPECT_EQ(stepsAfterKey, 0);
    EXPECT_TRUE(frmMain::instance() && frmMain::instance()->isVisible());
}

// Ctrl+W closes the window in front, asking about typed work; the question's Discard has its
// Alt letter.
TEST_F(SessionJourney, CtrlWClosesTheWindowInFront)
{
    ASSERT_TRUE(startProgram());
    keys({QStringLiteral("ctrl+shift+n")});
    QWidget* addUser = childInFront(QStringLiteral("frmAddUser"));
    ASSERT_TRUE(addUser);
    session::type(QStringLiteral("Kim"));
    session::Answerer discard(QStringLiteral("Save changes"), [](QWidget*) { keys({QStringLiteral("alt+d")}); });
    keys({QStringLiteral("ctrl+w")});
    EXPECT_TRUE(waitFor([] { return !drive::mdiChild(frmMain::instance(), QStringLiteral("frmAddUser")); }));
    EXPECT_EQ(discard.times(), 1);
    EXPECT_FALSE(qtMessages().join(QLatin1Char('\n')).contains(QStringLiteral("Ambiguous")))
        << qtMessages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblUsers")).toInt(), 2);
}

// Escape first closes an open drop-down list; the window and what was typed stay.
TEST_F(SessionJourney, EscapeClosesAnOpenListFirst)
{
    ASSERT_TRUE(startProgram());
    keys({QStringLiteral("ctrl+n")});
    QWidget* addTrip = childInFront(QStringLiteral("frmAddTrip"));
    ASSERT_TRUE(addTrip);
    auto* users = addTrip->findChild<QComboBox*>(QStringLiteral("cboBox"));
    ASSERT_TRUE(users);
    users->setFocus();
    keys({QStringLiteral("alt+Down")});
    ASSERT_TRUE(waitFor([users] { return users->view()->isVisible(); }));
    session::Answerer asked(QStringLiteral("Save changes"), [](QWidget*) { keys({QStringLiteral("Escape")}); });
    keys({QStringLiteral("Escape")});
    session::settle(500);
    EXPECT_FALSE(users->view()->isVisible());
    EXPECT_EQ(asked.times(), 0);
    EXPECT_TRUE(drive::mdiChild(frmMain::instance(), QStringLiteral("frmAddTrip")));
}

// Update User loads the highlighted user by keys alone, and Ctrl+S saves a correction.
TEST_F(SessionJourney, UpdateUserByKeysAlone)
{
    ASSERT_TRUE(startProgram());
    programrun::trigger(QStringLiteral("mnuUtilsUpdateUserRecord"));
    QWidget* window = childInFront(QStringLiteral("frmUpdateUser"));
    ASSERT_TRUE(window);
    auto* list = window->findChild<QAbstractItemView*>(QStringLiteral("lvUsers"));
    list->setFocus(Qt::TabFocusReason);
    keys({QStringLiteral("space")});
    const QString first = drive::textBox(window, 0)->text();
    EXPECT_FALSE(first.isEmpty()) << "Space filled no form";
    keys({QStringLiteral("Down")});
    const QString second = drive::textBox(window, 0)->text();
    EXPECT_NE(second, first) << "Down loaded no other user";
    // Enter goes on to the form; the correction is saved by Ctrl+S.
    keys({QStringLiteral("Return")});
    EXPECT_EQ(session::focused(), drive::textBox(window, 0));
    drive::textBox(window, 6)->setFocus();
    session::type(QStringLiteral("555-0100"));
    session::Answerer another(QStringLiteral("update another"), [](QWidget*) { keys({QStringLiteral("alt+n")}); });
    keys({QStringLiteral("ctrl+s")});
    EXPECT_TRUE(waitFor([&] { return another.times() == 1 && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT Phone1 FROM tblUsers WHERE FName = ?"), {second}).toString(),
              QStringLiteral("555-0100"));
}
