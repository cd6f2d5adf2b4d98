// The trip windows on a log of any size, driven as the owner drives them, offscreen: opening
// Update Trip, then Review and the Overview beside it, correcting one trip and deleting one with
// all three open (against the same with Update Trip alone), sorting by START DATE and a
// keystroke in the find box. Prints one line a figure, then the process's peak memory.
// ROADFARER_BENCH_OPEN_ONLY times opening Update Trip alone, on a cold start (no floor read
// first), and stops there.
//
//   bench_windows FOLDER
#include "benchdata.h"
#include "gui/msgbox.h"
#include "gui/preferences.h"
#include "kit/windowkit.h"
#include "platform/appinfo.h"
#include "reports/frmOverview.h"
#include "reports/frmReview.h"
#include "travel/travel.h"
#include "travel/travellog.h"
#include "trips/frmUpdateTrip.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <cstdio>
#include <sys/resource.h>

namespace {

long peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

template <typename Step>
double timed(const char* figure, Step step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    settle();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    std::printf("%s: %.1f ms (peak %ld MiB)\n", figure, ms, peakMiB());
    std::fflush(stdout);
    return ms;
}

template <typename Window>
std::unique_ptr<Window> opened()
{
    auto window = std::make_unique<Window>();
    window->show();
    return window;
}

QTreeView* listOf(QWidget* window)
{
    return window->findChild<QTreeView*>(QStringLiteral("lvTrips"));
}

void click(QWidget* window, const char* button)
{
    window->findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

// Picks the list's row as a click does and changes its Meals to a new amount.
void correctRow(QWidget* window, int row, int cents)
{
    QTreeView* list = listOf(window);
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    auto* meals = window->findChild<QLineEdit*>(QStringLiteral("txtBox_7"));
    meals->setText(QString::number(cents / 100.0, 'f', 2));
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_windows FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    copyProgramFilesInto(folder);
    platform::setProgramFolder(folder);
    // Every run starts as a first one: no list order or window place kept from an earlier run.
    const QString preferences = folder + QStringLiteral("/bench-preferences");
    QDir(preferences).removeRecursively();
    gui::setPreferencesFolder(preferences);
    // The owner goes on correcting and deleting, and prints nothing meanwhile.
    gui::setMessageResponder([](const gui::MessageRequest& request) {
        if (qEnvironmentVariableIsSet("ROADFARER_BENCH_SAY"))
            std::fprintf(stderr, "asked: %s\n", qPrintable(request.text));
        if (!request.buttons.testFlag(QMessageBox::Yes))
            return QMessageBox::Ok;
        return request.text.contains(QLatin1String("review or print")) ? QMessageBox::No : QMessageBox::Yes;
    });
    std::printf("peak before any window: %ld MiB\n", peakMiB());

    const bool openOnly = qEnvironmentVariableIsSet("ROADFARER_BENCH_OPEN_ONLY");
    // The floor of opening a list: every trip read through the component's cursor, as the
    // lists read them (as stored), with nothing kept.
    if (!openOnly)
        timed("floor: every trip read as the lists read them", [] {
            travelLog().renew();
            travelLog().ReadTrips([](platform::Cursor& trips, int) {
                while (trips.next())
                    [[maybe_unused]] volatile bool seen = !trips.value(0).isNull();
            });
        });
    std::unique_ptr<frmUpdateTrip> update;
    timed("open Update Trip", [&] { update = opened<frmUpdateTrip>(); });
    if (openOnly) {
        update.reset();
        travelLog().release();
        return 0;
    }
    timed("correct one trip, Update Trip alone", [&] {
        correctRow(update.get(), 1, 4321);
        click(update.get(), "cmdSave");
    });
    std::unique_ptr<frmReview> review;
    timed("open Review as well", [&] { review = opened<frmReview>(); });
    std::unique_ptr<frmOverview> overview;
    timed("open the Overview as well", [&] { overview = opened<frmOverview>(); });
    timed("correct one trip, three windows open", [&] {
        correctRow(update.get(), 2, 4321);
        click(update.get(), "cmdSave");
    });
    timed("delete one trip, three windows open", [&] {
        correctRow(update.get(), 3, 4321);
        click(update.get(), "cmdDelete");
    });
    QHeaderView* header = listOf(update.get())->header();
    timed("sort Update Trip by START DATE", [&] {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2));
    });
    // The owner looks at the list a moment before typing.
    QTest::qWait(qEnvironmentVariableIntValue("ROADFARER_BENCH_LOOK_MS") > 0
                     ? qEnvironmentVariableIntValue("ROADFARER_BENCH_LOOK_MS")
                     : 1500);
    auto* find = update->findChild<QLineEdit*>(QStringLiteral("txtFilter"));
    timed("find-box keystroke", [&] { QTest::keyClick(find, Qt::Key_7); });
    std::printf("peak memory: %ld MiB\n", peakMiB());
    overview.reset();
    review.reset();
    update.reset();
    travelLog().release();
    return 0;
}
