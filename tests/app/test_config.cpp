// The owner information window: what it shows, what Save stores, and what it refuses.
#include "app/frmConfig.h"
#include "app/modMain.h"
#include "gui/msgbox.h"
#include "platform/twips.h"
#include "shell_fixture.h"
#include "travel/travellog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtTest/QTest>

namespace {

using namespace drive;

// Runs each test of the owner window against a TestFolder of its own. The window is modal, so
// run() hands its checks over to be made while the window is open; what was stored is checked
// after run() returns, through stored(), which reads the database without the window. The
// Responder stands in for the message boxes, recording what was asked and supplying the replies.
class OwnerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        installResources(folder);
        // This global outlives a test. It must start empty, or a name left by an earlier test
        // could pass for the one Save is expected to set.
        strOwnerName.clear();
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the log is released while
        // its folder still exists.
        travelLog().release();
        strOwnerName.clear();
    }

    // Shows the window modally and runs `drive` on it.
    void run(const std::function<void(QWidget*)>& drive)
    {
        // ShowModal goes in as a function because it returns only once the window has closed;
        // called directly, it would leave no chance to run the checks.
        whileModal(
            QStringLiteral("frmConfig"), [] { frmConfig::ShowModal(); }, drive);
    }

    // Types a complete owner, each text with blanks around it.
    static void typeOwner(QWidget* w)
    {
        // The values stand in field order: first name, last name, address, second address line,
        // city, state, postal code, then three optional ones. The array must hold at least
        // kFieldCount entries. "50010" becomes "  50010  ", nine characters, which still fits that
        // field's limit of 10. Empty entries stay empty and get no blanks.
        const char* values[] = {"Ann", "Lee", "1 Elm St", "", "Ames", "IA", "50010", "", "", ""};
        for (int i = 0; i < frmConfig::kFieldCount; ++i)
            type(w, i, *values[i] ? QStringLiteral("  %1  ").arg(QString::fromLatin1(values[i])) : QString());
    }

    QVariant stored(const char* column) const
    {
        // The column name is spliced into the SQL text, so pass only literal column names. The one
        // owner row is C-0.
        return folder.scalar(
            QStringLiteral("SELECT %1 FROM tblConfig WHERE ConfigID = 'C-0';").arg(QString::fromLatin1(column)));
    }

    TestFolder folder;
    Responder responder;
};

// 6015 by 7905 twips; the notes box takes the height the fields and buttons leave, without
// running into either.
TEST_F(OwnerWindow, HasItsSizeAndTheNotesTakeTheRest)
{
    run([](QWidget* w) {
        // At least its design size, and as much more as its fields need in this desktop's fonts:
        // nothing scrolls out of sight where the screen has the room.
        const QSize design(platform::twipsToPixels(6015), platform::twipsToPixels(7905));
        // At 96 dots per inch a pixel is 15 twips, so the design size is 401 by 527 pixels.
        EXPECT_GE(w->width(), design.width());
        EXPECT_GE(w->height(), design.height());
        auto* scroll = find<QScrollArea>(w, QStringLiteral("scrForm"));
        // A scroll bar counts as visible only while its window is on screen, so this has to be
        // checked inside run().
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        auto* notesBox = find<QPlainTextEdit>(w, QStringLiteral("rtBox"));
        // geometry() is relative to a widget's parent, so these comparisons mean something only
        // while the notes, the last field and the button are measured from the same origin.
        const QRect notes = notesBox->geometry();
        const QRect lastField = textBox(w, frmConfig::kFieldCount - 1)->geometry();
        const QRect save = find<QPushButton>(w, QStringLiteral("cmdSave"))->geometry();
        EXPECT_GT(notes.top(), lastField.bottom());
        EXPECT_LT(notes.bottom(), save.top());
        EXPECT_GE(notes.height(), 3 * notesBox->fontMetrics().lineSpacing()) << "room for a few lines of notes";
        EXPECT_LE(save.bottom(), w->height());
    });
}

// At first start nothing else is on screen and the owner window never becomes the active
// window; its messages still stand over it.
TEST_F(OwnerWindow, MessagesStandCentredOverTheWindow)
{
    // With an empty responder a real QMessageBox opens, whose position can be measured. The
    // previous responder is put back after the run.
    const gui::MessageResponder previous = gui::setMessageResponder({});
    QPoint boxCentre, windowCentre;
    QString shown;
    run([&](QWidget* w) {
        windowCentre = w->frameGeometry().center();
        // The timer must be set before the click. The click does not return while the box is open;
        // the box's own event loop fires the timer, which reads the box and then closes it.
        QTimer::singleShot(0, [&] {
            // If no box came up, the active modal widget is not a QMessageBox, the cast gives null
            // and `shown` stays empty, so the text check below fails.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                boxCentre = box->frameGeometry().center();
                box->accept();
            }
        });
        textBox(w, 0)->clear();
        click(w, "cmdSave");
    });
    gui::setMessageResponder(previous);
    EXPECT_EQ(shown, QStringLiteral("First Name is missing! "));
    // The distance is the horizontal plus the vertical offset. One pixel of rounding each way (1 +
    // 1 = 2) passes; an offset of 2 and 1 fails.
    EXPECT_LE((boxCentre - windowCentre).manhattanLength(), 2)
        << "box at " << boxCentre.x() << "," << boxCentre.y() << ", window at " << windowCentre.x() << ","
        << windowCentre.y();
}

TEST_F(OwnerWindow, ShowsTheStoredOwnerWithItsLimits)
{
    // The owner is stored before the window opens, because the fields are filled while it loads.
    folder.exec(
        QStringLiteral("UPDATE tblConfig SET FName = 'Jo', LName = 'Roe', City = 'Ames', "
                       "Notes = 'Pays by card';"));
    run([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Update Owner    Roadfarer  1.0.0"));
        EXPECT_EQ(find<QLabel>(w, QStringLiteral("lblHeader"))->text(), QStringLiteral("UPDATE  OWNER  INFORMATION"));
        EXPECT_EQ(textBox(w, 0)->text(), QStringLiteral("Jo"));
        EXPECT_EQ(textBox(w, 1)->text(), QStringLiteral("Roe"));
        EXPECT_EQ(textBox(w, 3)->text(), QString()) << "an empty column leaves its field empty";
        EXPECT_EQ(textBox(w, 4)->text(), QStringLiteral("Ames"));
        EXPECT_EQ(find<QPlainTextEdit>(w, QStringLiteral("rtBox"))->toPlainText(), QStringLiteral("Pays by card"));
        // The first field opens with its text selected, so typing replaces the name instead of
        // adding to it.
        EXPECT_TRUE(textBox(w, 0)->hasSelectedText());
        // In field order: state and postal code, at 5 and 6, take 10 characters, the other fields
        // 35.
        const int limits[] = {35, 35, 35, 35, 35, 10, 10, 35, 35, 35};
        for (int i = 0; i < frmConfig::kFieldCount; ++i)
            EXPECT_EQ(textBox(w, i)->maxLength(), limits[i]) << i;
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_FALSE(find<QLabel>(w, QStringLiteral("lblPurpose"))->isVisible()) << "only at the first use";
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible()) << "Escape presses eXit";
    });
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(responder.asked().empty()) << responder.texts().front().toStdString();
}

// At the first use a line says what the window is for; the frameless window moves by dragging
// its background, and Escape asks about typed work as eXit does.
TEST_F(OwnerWindow, FirstUseExplainsItselfMovesAndEscapeAsksAsExitDoes)
{
    whileModal(
        QStringLiteral("frmConfig"), [] { frmConfig::ShowModal(frmConfig::Opening::FirstUse); },
        [&](QWidget* w) {
            auto* purpose = find<QLabel>(w, QStringLiteral("lblPurpose"));
            EXPECT_TRUE(purpose->isVisible());
            EXPECT_TRUE(purpose->text().startsWith(QStringLiteral("Welcome to Roadfarer.")));

            const QPoint before = w->pos();
            QWidget* background = find<QWidget>(w, QStringLiteral("form"));
            // Two pixels below the header's lower left corner the press lands on the background
            // and not on the label.
            const QPoint grip = find<QLabel>(w, QStringLiteral("lblHeader"))->geometry().bottomLeft() + QPoint(0, 2);
            QTest::mousePress(background, Qt::LeftButton, {}, grip);
            QTest::mouseMove(background, grip + QPoint(50, 40));
            // The point is local to the background. If the move has already shifted the window,
            // the same point now lies a further 50,40 along the screen, so the exact distance
            // below also shows that the release adds no second move.
            QTest::mouseRelease(background, Qt::LeftButton, {}, grip + QPoint(50, 40));
            EXPECT_EQ(w->pos() - before, QPoint(50, 40));

            type(w, 0, QStringLiteral("Ann"));
            // The reply has to be ready before Escape, since the question comes up during the key
            // press.
            responder.answer(QMessageBox::Cancel);
            QTest::keyClick(textBox(w, 0), Qt::Key_Escape);
            EXPECT_TRUE(w->isVisible()) << "Cancel keeps the typed owner";
        });
    ASSERT_EQ(responder.asked().size(), 1u);
    EXPECT_TRUE(responder.asked()[0].buttons & QMessageBox::Cancel);
}

TEST_F(OwnerWindow, SaveStoresTrimmedOwnerAndRaisesOneUse)
{
    run([&](QWidget* w) {
        typeOwner(w);
        // 300 characters are more than the notes column takes, which lets the size check below
        // show the cut.
        QTest::keyClicks(find<QPlainTextEdit>(w, QStringLiteral("rtBox")), QString(300, QLatin1Char('n')));
        click(w, "cmdSave");
        EXPECT_FALSE(w->isVisible()) << "a successful save closes the window";
    });
    ASSERT_EQ(responder.asked().size(), 1u);
    EXPECT_EQ(responder.asked()[0].text, QStringLiteral("Owner information updated. "));
    EXPECT_EQ(responder.asked()[0].icon, QMessageBox::Information);
    EXPECT_EQ(stored("FName").toString(), QStringLiteral("Ann"));
    // The full name is joined from the trimmed names; untrimmed, the blanks typed around "Ann" and
    // "Lee" would end up inside it.
    EXPECT_EQ(stored("FullName").toString(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(stored("Zip").toString(), QStringLiteral("50010"));
    EXPECT_EQ(stored("Add2").toString(), QString());
    EXPECT_EQ(stored("Notes").toString().size(), frmConfig::kNotesLimit) << "notes are cut to what the column holds";
    EXPECT_EQ(stored("OneUse").toInt(), 1);
    EXPECT_EQ(strOwnerName, QStringLiteral("Ann Lee"));
}

// The currency starts as the region's and is kept as the owner types it; Clear brings back the
// region's. The reports print amounts in it.
TEST_F(OwnerWindow, CurrencyStartsAsTheRegionsAndKeepsTheOwnersChoice)
{
    const QLocale before;
    // The default locale is process-wide and is set before the window opens, because the currency
    // field takes its first value from it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto currencyBox = [](QWidget* w) { return find<QLineEdit>(w, QStringLiteral("txtCurrency")); };
    run([&](QWidget* w) {
        EXPECT_EQ(currencyBox(w)->text(), QStringLiteral("€"));
        typeOwner(w);
        click(w, "cmdSave");
    });
    EXPECT_EQ(stored("Currency").toString(), QStringLiteral("€"));
    run([&](QWidget* w) {
        // Selecting first makes the keys replace the € already there. The blanks around CHF are
        // trimmed by Save.
        currencyBox(w)->selectAll();
        QTest::keyClicks(currencyBox(w), QStringLiteral(" CHF "));
        click(w, "cmdSave");
    });
    EXPECT_EQ(stored("Currency").toString(), QStringLiteral("CHF"));
    // The region is still German here, so CHF shows that a stored currency wins over the region's
    // until Clear is pressed.
    run([&](QWidget* w) {
        EXPECT_EQ(currencyBox(w)->text(), QStringLiteral("CHF"));
        click(w, "cmdClear");
        EXPECT_EQ(currencyBox(w)->text(), QStringLiteral("€"));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(stored("Currency").toString(), QStringLiteral("CHF")) << "Clear stores nothing";
    // Keep the checks above as EXPECT: a failing ASSERT would leave the test before this line, and
    // later tests would run with the German locale.
    QLocale::setDefault(before);
}

TEST_F(OwnerWindow, SaveNamesTheFirstMissingFieldAndStoresNothing)
{
    // Fields 3 and 7 to 9 are missing from the table because they are optional.
    const std::pair<int, const char*> cases[] = {
        {0, "First Name is missing! "}, {1, "Last Name is missing! "},    {2, "Address is missing! "},
        {4, "City name is missing! "},  {5, "State / Prov is missing! "}, {6, "Postal Code is missing! "},
    };
    for (const auto& [index, message] : cases) {
        SCOPED_TRACE(message);
        responder.clear();
        // The init capture copies the index, since C++17 lambdas cannot capture a structured
        // binding directly.
        run([&, index = index](QWidget* w) {
            typeOwner(w);
            textBox(w, 6)->clear();  // the last required field, also empty, is never reached
            // For index 0 both the first name and the postal code are now empty, yet only "First
            // Name is missing! " may appear. For index 6 both lines act on the same field.
            textBox(w, index)->setText(QStringLiteral("   "));
            click(w, "cmdSave");
            EXPECT_TRUE(w->isVisible());
            // focusWidget() names the field that holds the focus within the window even when the
            // window is not the active one.
            EXPECT_EQ(w->focusWidget(), textBox(w, index));
            EXPECT_EQ(textBox(w, index)->text(), QString()) << "blanks only count as empty";
        });
        ASSERT_EQ(responder.asked().size(), 1u);
        EXPECT_EQ(responder.asked()[0].text, QString::fromLatin1(message));
        EXPECT_EQ(responder.asked()[0].icon, QMessageBox::Critical);
    }
    // Checked once after all six attempts, so a write by any one of them would show.
    EXPECT_EQ(stored("OneUse").toInt(), 0);
    EXPECT_EQ(stored("FName").toString(), QString());
}

TEST_F(OwnerWindow, ClearThenExitChangesNothing)
{
    folder.exec(QStringLiteral("UPDATE tblConfig SET FName = 'Jo', Notes = 'kept';"));
    // Comparing the whole file catches a change in any table, not just in the owner's row.
    const QByteArray before = fileChecksum(folder.databaseFile());
    run([&](QWidget* w) {
        click(w, "cmdClear");
        EXPECT_EQ(textBox(w, 0)->text(), QString());
        EXPECT_EQ(find<QPlainTextEdit>(w, QStringLiteral("rtBox"))->toPlainText(), QString());
        EXPECT_EQ(w->focusWidget(), textBox(w, 0));
        click(w, "cmdExit");
        EXPECT_FALSE(w->isVisible());
    });
    // Clearing a loaded owner does not count as typed work, so eXit closes without a question.
    EXPECT_TRUE(responder.asked().empty());
    EXPECT_EQ(fileChecksum(folder.databaseFile()), before);
}

TEST_F(OwnerWindow, LoadFailuresAreReported)
{
    struct Case {
        const char* setup;
        bool removeIcon;
        const char* message;
        QMessageBox::Icon icon;
        const char* title;  // a Load that stops at the icon sets no caption
    };
    const Case cases[] = {
        {"DELETE FROM tblConfig;", false, "No records found! ", QMessageBox::Critical,
         "Update Owner    Roadfarer  1.0.0"},
        {"UPDATE tblConfig SET FName = 'Jo';", true, "ERROR: 53   File not found", QMessageBox::NoIcon, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case damages a folder of its own, which hides the fixture's, so the deleted row of
        // the first case does not carry over to the second.
        TestFolder own;
        installResources(own);
        own.exec(QString::fromLatin1(c.setup));
        if (c.removeIcon)
            QFile::remove(own.path() + QStringLiteral("/images/mossferry.ico"));
        responder.clear();
        run([&c](QWidget* w) {
            // In the second case 'Jo' is stored, yet the field is empty: the load stops at the
            // missing icon before it fills the fields.
            EXPECT_EQ(textBox(w, 0)->text(), QString());
            EXPECT_EQ(w->windowTitle(), QString::fromLatin1(c.title));
        });
        ASSERT_EQ(responder.asked().size(), 1u);
        EXPECT_EQ(responder.asked()[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(responder.asked()[0].icon, c.icon);
    }
}

}  // namespace
