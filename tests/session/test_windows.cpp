// Windows, menus and dialogs as a user meets them in a real desktop session: menu letters,
// the report window's keys and print dialog, the window layout, and the trip and review windows
// worked by keys alone.
#include "app/frmMain.h"
#include "common/programrun.h"
#include "common/seed.h"
#include "common/windowdriver.h"
#include "sessionfixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QScreen>

using session::keys;
using session::waitFor;

namespace {

QString pageShown(QWidget* report)
{
    auto* label = report ? report->findChild<QLabel*>(QStringLiteral("lblPage")) : nullptr;
    return label ? label->text() : QString();
}

int pdfPages(const QString& file)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    info.waitForFinished(10000);
    for (const QString& line : QString::fromLocal8Bit(info.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return 0;
}

}  // namespace

// The menus open by their letters and their items run by theirs; in the review window Alt+V
// presses Review, where Alt+R once opened the Reports menu instead.
TEST_F(SessionJourney, MenuLettersAndWindowLettersDoNotClash)
{
    ASSERT_TRUE(startProgram());
    keys({QStringLiteral("alt+r"), QStringLiteral("r")});
    QWidget* review = childInFront(QStringLiteral("frmReview"));
    ASSERT_TRUE(review);
    auto* list = review->findChild<QAbstractItemView*>(QStringLiteral("lvTrips"));
    list->setFocus();
    keys({QStringLiteral("Down")});
    keys({QStringLiteral("alt+v")});
    EXPECT_TRUE(childInFront(QStringLiteral("rptTripReport"))) << "Alt+V did not review the trip";
}

// Enter on the highlighted trip reviews it, also in a review window just opened from the Reports
// menu by keyboard, where the row is highlighted but was never clicked.
TEST_F(SessionJourney, EnterReviewsTheHighlightedTripAfterAMenu)
{
    ASSERT_TRUE(startProgram());
    keys({QStringLiteral("alt+r")});
    keys({QStringLiteral("Return")});  // the first item: Review / Print Travel Reports
    QWidget* review = childInFront(QStringLiteral("frmReview"));
    ASSERT_TRUE(review);
    auto* list = review->findChild<QAbstractItemView*>(QStringLiteral("lvTrips"));
    list->setFocus(Qt::TabFocusReason);  // the first row is highlighted, not selected
    session::Answerer noRecords(QStringLiteral("No records"), [](QWidget*) { keys({QStringLiteral("Return")}); });
    keys({QStringLiteral("Return")});
    EXPECT_TRUE(childInFront(QStringLiteral("rptTripReport")));
    EXPECT_EQ(noRecords.times(), 0);
}

// The report window's page keys turn pages, and Print opens the print dialog even where no
// printer is installed; printing to a file through it writes the chosen pages.
TEST_F(SessionJourney, ReportPagesByKeysAndPrintToFile)
{
    for (int i = 17; i <= 80; ++i) {
        TripRow trip;
        trip.tripID = QStringLiteral("T-%1").arg(i);
        trip.start = QDate(2025, 1 + i % 12, 1 + i % 27);
        trip.end = trip.start.addDays(1);
        insertTrip(folder, trip);
    }
    ASSERT_TRUE(startProgram());
    keys({QStringLiteral("alt+r"), QStringLiteral("t")});
    QWidget* report = childInFront(QStringLiteral("rptTrips"));
    ASSERT_TRUE(report);
    // "Page 1 of …" until the pages are counted.
    const auto counted = [&] { return pageShown(report).section(QStringLiteral(" of "), 1).toInt() > 0; };
    ASSERT_TRUE(waitFor(counted, 30000)) << pageShown(report).toStdString();
    const QString of = pageShown(report).section(QStringLiteral(" of "), 1);
    ASSERT_GT(of.toInt(), 2);
    report->findChild<QWidget*>(QStringLiteral("scrPages"))->setFocus();
    keys({QStringLiteral("Next")});
    EXPECT_EQ(pageShown(report), QStringLiteral("Page 2 of ") + of);
    keys({QStringLiteral("End")});
    EXPECT_EQ(pageShown(report), QStringLiteral("Page %1 of %1").arg(of));
    keys({QStringLiteral("ctrl+Prior")});
    EXPECT_EQ(pageShown(report), QStringLiteral("Page 1 of ") + of);
    keys({QStringLiteral("ctrl+Next")});
    EXPECT_EQ(pageShown(report), QStringLiteral("Page %1 of %1").arg(of));

    const QString file = folder.path() + QStringLiteral("/printed.pdf");
    bool fileField = false;
    session::Answerer print(QStringLiteral("Print"), [&](QWidget* dialog) {
        if (!qobject_cast<QPrintDialog*>(dialog)) {
            keys({QStringLiteral("Escape")});
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        fileField = name && name->isVisible() && name->isEnabled();
        if (name) {
            name->setFocus();
            keys({QStringLiteral("ctrl+a")});
            session::type(file);
        }
        keys({QStringLiteral("Return")});
    });
    keys({QStringLiteral("ctrl+p")});
    ASSERT_TRUE(waitFor([&] { return QFileInfo(file).size() > 1000; }, 20000)) << "nothing printed to the file";
    EXPECT_TRUE(fileField);
    EXPECT_EQ(pdfPages(file), of.toInt());
}

// Windows, Reset Window Layout leaves the frame maximized with its windows' room filling it.
TEST_F(SessionJourney, ResetWindowLayoutKeepsTheFrameFilled)
{
    ASSERT_TRUE(startProgram());
    keys({QStringLiteral("ctrl+n")});
    ASSERT_TRUE(childInFront(QStringLiteral("frmAddTrip")));
    keys({QStringLiteral("alt+w"), QStringLiteral("l")});
    session::settle(800);
    frmMain* frame = frmMain::instance();
    auto* area = frame->findChild<QMdiArea*>();
    const QRect screen = frame->screen()->availableGeometry();
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_GT(area->width(), screen.width() * 9 / 10);
    EXPECT_GT(area->height(), screen.height() * 7 / 10);
    EXPECT_EQ(area->geometry(), frame->centralWidget()->geometry());
    EXPECT_EQ(frame->centralWidget()->width(), frame->width());
}

// Under LANG=C the period bar takes a date typed as the reports print it.
TEST_F(SessionJourney, PeriodTakesTheReportsDateFormInTheCLocale)
{
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(startProgram());
    programrun::trigger(QStringLiteral("mnuReportsTripSummary"));
    QWidget* report = childInFront(QStringLiteral("rptTrips"));
    ASSERT_TRUE(report);
    session::Answerer refused(QStringLiteral("is not a date"), [](QWidget*) { keys({QStringLiteral("Return")}); });
    keys({QStringLiteral("alt+m")});
    auto* from = report->findChild<QDateEdit*>(QStringLiteral("datFrom"));
    ASSERT_TRUE(from);
    ASSERT_TRUE(waitFor([from] { return from->isEnabled(); }));
    from->setFocus();
    session::settle(200);
    session::type(QStringLiteral("11/1/2026"));
    keys({QStringLiteral("Tab")});
    EXPECT_EQ(refused.times(), 0);
    EXPECT_EQ(from->date(), QDate(2026, 11, 1));
}

// Digits typed while Tab rests on a total button go on to the next field instead of vanishing.
TEST_F(SessionJourney, TextTypedOnATotalButtonIsKept)
{
    ASSERT_TRUE(startProgram());
    keys({QStringLiteral("ctrl+n")});
    QWidget* addTrip = childInFront(QStringLiteral("frmAddTrip"));
    ASSERT_TRUE(addTrip);
    auto* totalMiles = addTrip->findChild<QPushButton*>(QStringLiteral("cmdTotalMiles"));
    ASSERT_TRUE(totalMiles);
    totalMiles->setFocus();
    session::type(QStringLiteral("0.5"));
    auto* field = qobject_cast<QLineEdit*>(session::focused());
    ASSERT_TRUE(field) << "the focus is not in a field";
    EXPECT_EQ(field->text(), QStringLiteral("0.5"));
}

// The receipts panel opens from the keyboard: Tab reaches an expense's count button, Ctrl+R opens
// the focused expense's receipts, and so does Utilities, Receipts.
TEST_F(SessionJourney, ReceiptsPanelByKeysAlone)
{
    ASSERT_TRUE(startProgram());
    programrun::trigger(QStringLiteral("mnuUtilsUpdateTripRecord"));
    QWidget* window = childInFront(QStringLiteral("frmUpdateTrip"));
    ASSERT_TRUE(window);
    window->findChild<QAbstractItemView*>(QStringLiteral("lvTrips"))->setFocus();
    keys({QStringLiteral("Down")});
    ASSERT_FALSE(window->findChild<QLabel*>(QStringLiteral("lblID"))->text().isEmpty()) << "no trip in the form";
    session::Answerer panel(QStringLiteral("frmReceipts"), [](QWidget*) { keys({QStringLiteral("Escape")}); });
    window->findChild<QLineEdit*>(QStringLiteral("txtBox_%1").arg(9))->setFocus();
    keys({QStringLiteral("Tab")});
    ASSERT_TRUE(session::focused());
    EXPECT_TRUE(session::focused()->objectName().startsWith(QStringLiteral("cmdReceipts_")))
        << session::focused()->objectName().toStdString();
    keys({QStringLiteral("space")});
    EXPECT_TRUE(waitFor([&] { return panel.times() == 1; }));
    keys({QStringLiteral("ctrl+r")});
    EXPECT_TRUE(waitFor([&] { return panel.times() == 2; }));
    keys({QStringLiteral("alt+u"), QStringLiteral("r")});
    EXPECT_TRUE(waitFor([&] { return panel.times() == 3; }));
}

// Ctrl+F goes to the find box above a trip list, and what is typed there narrows the list.
TEST_F(SessionJourney, CtrlFFindsATrip)
{
    ASSERT_TRUE(startProgram());
    programrun::trigger(QStringLiteral("mnuUtilsUpdateTripRecord"));
    QWidget* window = childInFront(QStringLiteral("frmUpdateTrip"));
    ASSERT_TRUE(window);
    auto* list = window->findChild<QAbstractItemView*>(QStringLiteral("lvTrips"));
    const int all = list->model()->rowCount();
    list->setFocus();
    keys({QStringLiteral("ctrl+f")});
    ASSERT_TRUE(session::focused());
    EXPECT_EQ(session::focused()->objectName(), QStringLiteral("txtFilter"));
    session::type(QStringLiteral("Ann Ray"));
    EXPECT_TRUE(waitFor([&] { return list->model()->rowCount() == all / 2; }))
        << list->model()->rowCount() << " of " << all << " trips shown";
}
