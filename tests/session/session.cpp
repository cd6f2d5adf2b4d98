// Real input goes out through xdotool and arrives as X events, through the window manager's focus,
// exactly as a user's keys do; the program sees it when the event loop runs next.
#include "session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace session {

namespace {

// Returns once xdotool has exited, so the input has been sent but not yet handled by the program.
// A failure is recorded without ending the test, and the caller goes on.
void xdotool(const QStringList& args)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(QStringLiteral("xdotool"), args);
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        ADD_FAILURE() << "xdotool " << args.join(QLatin1Char(' ')).toStdString() << " failed";
}

}  // namespace

void keys(const QStringList& chords)
{
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + chords);
    // The key events wait in the queue until the event loop runs; without this a caller would
    // check the state from before the keys.
    settle(150);
}

void type(const QString& text)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    settle(150);
}

void click(QWidget* widget)
{
    ASSERT_TRUE(widget);
    clickAt(widget, widget->rect().center());
}

void clickAt(QWidget* widget, const QPoint& at)
{
    ASSERT_TRUE(widget);
    // xdotool takes screen coordinates, while callers give a point inside the widget. With --sync
    // it waits for the pointer to arrive before it clicks.
    const QPoint screen = widget->mapToGlobal(at);
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(screen.x()),
             QString::number(screen.y()), QStringLiteral("click"), QStringLiteral("1")});
    settle(150);
}

// The condition is tested before the deadline, so it is tested at least once even with 0 ms, and
// one that came true in the last round still counts.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents can leave objects given to deleteLater() alive when called from nested
        // code; sending their events here lets a condition that waits for a window to be gone come
        // true.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(10);
    }
    return true;
}

void settle(int ms)
{
    // A condition that never holds makes waitFor run the loop for the full time.
    waitFor([] { return false; }, ms);
}

QWidget* focused()
{
    return QApplication::focusWidget();
}

QWidget* activeWindow()
{
    // An open modal window blocks input to the others, so it comes before the active one.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QWidget* modalWith(const QString& text)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return nullptr;
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        if (box->text().contains(text))
            return modal;
    // Text and title match by a part, the object name only as a whole, so a caller can also pass a
    // name such as "frmConfig". A message box whose text does not match still gets this test.
    return modal->windowTitle().contains(text) || modal->objectName() == text ? modal : nullptr;
}

struct Answerer::Impl {
    QString text;
    std::function<void(QWidget*)> answer;
    QTimer timer;
    // Turns null when the window is destroyed, so a later window at the same address is not taken
    // for the answered one.
    QPointer<QWidget> answered;  // the last window answered
    int times = 0;
};

Answerer::Answerer(const QString& text, std::function<void(QWidget*)> answer) : m(new Impl{text, std::move(answer)})
{
    // A timer runs inside the modal window's own event loop, where the journey's code cannot.
    QObject::connect(&m->timer, &QTimer::timeout, [this] {
        QWidget* modal = modalWith(m->text);
        // Keys go to the active window, so an answer waits for a later tick until the modal window
        // has the focus.
        if (!modal || modal == m->answered || !modal->isActiveWindow())
            return;
        // Noted before the answer runs, since the answer may close and delete the window. A window
        // still open afterwards is not answered a second time.
        m->answered = modal;
        ++m->times;
        m->answer(modal);
    });
    m->timer.start(50);
}

Answerer::~Answerer()
{
    // The timer goes with the Impl, so its lambda cannot run with a dangling this.
    delete m;
}

int Answerer::times() const
{
    return m->times;
}

struct UnansweredGuard::Impl {
    QTimer timer;
    QPointer<QWidget> seen;
    QDeadlineTimer since;
};

UnansweredGuard::UnansweredGuard() : m(new Impl)
{
    QObject::connect(&m->timer, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        // Each change of modal window, including to none, starts the eight seconds afresh, so a
        // row of questions that are answered in time never adds up to a failure.
        if (modal != m->seen) {
            m->seen = modal;
            m->since = QDeadlineTimer(8000);
            return;
        }
        if (!modal || !m->since.hasExpired())
            return;
        const auto* box = qobject_cast<QMessageBox*>(modal);
        ADD_FAILURE() << "nobody answered " << modal->objectName().toStdString() << " \""
                      << (box ? box->text() : modal->windowTitle()).toStdString() << "\"";
        // Taken before the window is closed, so that the picture shows it.
        screenshot(QStringLiteral("unanswered"));
        // reject() ends a dialog's exec() as a cancel, which lets the code that opened it go on.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    m->timer.start(200);
}

UnansweredGuard::~UnansweredGuard()
{
    delete m;
}

namespace {
QString& shotFolder()
{
    // Set from the current directory at the first call only; later changes of directory do not
    // move it.
    static QString folder = QDir::current().absoluteFilePath(QStringLiteral("shots"));
    return folder;
}
}  // namespace

void setShotFolder(const QString& folder)
{
    shotFolder() = folder;
}

QString shotFile(const QString& name)
{
    return shotFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
}

void screenshot(const QString& name)
{
    QDir().mkpath(shotFolder());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(shotFile(name));
}

}  // namespace session
