// Alt letters: every letter a window offers presses one thing. A child window shares the main
// window's menu bar, so its letters must also differ from the menus' own.
#include "app/frmMain.h"
#include "common/programrun.h"
#include "common/seed.h"
#include "kit/modGlobal.h"
#include "shell_fixture.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <map>

namespace {

// The letter `text` underlines, or none.
QString letterOf(const QString& text)
{
    // Qt gives the mnemonic as a key sequence, so "&File" becomes "alt+f". PortableText keeps the
    // spelling the same in every locale, which lets letters from menus and windows be compared as
    // plain strings.
    const QKeySequence key = QKeySequence::mnemonic(text);
    return key.isEmpty() ? QString() : key.toString(QKeySequence::PortableText).toLower();
}

// Each letter with what carries it; a letter carried twice names both.
using Letters = std::map<QString, QStringList>;

// A text without a letter is left out, so captions that underline nothing cannot clash with one
// another.
void add(Letters& letters, const QString& text, const QString& owner)
{
    if (const QString letter = letterOf(text); !letter.isEmpty())
        letters[letter] << owner;
}

// One line for each letter with two or more owners. An empty result means no clash, and comparing
// it with "" makes a failing test print the letters and their owners.
std::string clashes(const Letters& letters)
{
    std::string said;
    for (const auto& [letter, owners] : letters)
        if (owners.size() > 1)
            said += letter.toStdString() + ": " + owners.join(QStringLiteral(", ")).toStdString() + "\n";
    return said;
}

Letters windowLetters(QWidget* window)
{
    Letters letters;
    // Visibility is asked relative to the window, so a control that is hidden inside it does not
    // claim a letter.
    for (auto* button : window->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(window))
            add(letters, button->text(), button->objectName());
    // A label's letter only moves the focus to its buddy, so a label without a buddy presses
    // nothing and is skipped.
    for (auto* label : window->findChildren<QLabel*>())
        if (label->buddy() && label->isVisibleTo(window))
            add(letters, label->text(), label->objectName());
    for (auto* group : window->findChildren<QGroupBox*>())
        if (group->isVisibleTo(window))
            add(letters, group->title(), group->objectName());
    return letters;
}

}  // namespace

TEST(AltLetters, EachMenuAndEachWindowHasLettersOfItsOwn)
{
    TestFolder folder;
    installResources(folder);
    folder.exec(QStringLiteral("UPDATE tblConfig SET FullName = 'Jo Roe', OneUse = 3"));
    // The user and the trip must exist before the commands run, or the record guards would answer
    // with a warning and no window would open.
    insertUser(folder, {.userID = "U-1", .firstName = "Jo", .lastName = "Roe", .userName = "Jo Roe"});
    insertTrip(folder, TripRow{});
    Responder responder;
    ASSERT_TRUE(programrun::startProgram());
    frmMain* frame = frmMain::instance();

    Letters bar;
    for (QAction* menu : frame->menuBar()->actions()) {
        add(bar, menu->text(), menu->objectName());
        // Items are compared within their own menu only: two menus may use the same letter for
        // their items.
        Letters items;
        for (QAction* item : menu->menu()->actions()) {
            if (item->isSeparator())
                continue;
            EXPECT_FALSE(letterOf(item->text()).isEmpty()) << item->objectName().toStdString() << " has no letter";
            add(items, item->text(), item->objectName());
        }
        EXPECT_EQ(clashes(items), "") << menu->objectName().toStdString();
    }
    EXPECT_EQ(clashes(bar), "");

    for (const char* command : {"mnuFileAddTrip", "mnuFileAddUser", "mnuUtilsUpdateTripRecord",
                                "mnuUtilsUpdateUserRecord", "mnuReportsReviewReports", "mnuReportsTripSummary",
                                "mnuReportsTripSummaryByRoadfarer", "mnuReportsOverview"}) {
        programrun::trigger(QString::fromLatin1(command));
        QMdiSubWindow* sub = frame->findChild<QMdiArea*>()->activeSubWindow();
        ASSERT_TRUE(sub && sub->widget()) << command;
        Letters letters = windowLetters(sub->widget());
        // A bar letter is added only where the window already uses it, so a button on "alt+f"
        // gains the File menu as second owner and shows up as a clash.
        for (const auto& [letter, owners] : bar)
            if (letters.count(letter))
                letters[letter] << owners;
        EXPECT_EQ(clashes(letters), "") << sub->widget()->objectName().toStdString();
    }
    // The streamed text is evaluated only on failure, when there is a first message to read.
    EXPECT_TRUE(responder.asked().empty()) << responder.texts().front().toStdString();
    programrun::closeProgram();
}
