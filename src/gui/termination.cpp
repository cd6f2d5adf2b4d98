// A signal handler may only set a flag; the event loop looks at it twice a second. (A socket
// pair read by a QSocketNotifier would wake the loop at once, but under LeakSanitizer it made
// the leak check itself crash in programs that also run child processes.)
#include "termination.h"

#include <QCoreApplication>
#include <QTimer>
#include <csignal>

namespace gui {

namespace {

volatile std::sig_atomic_t g_signalled = 0;
std::function<void()> g_end;
QTimer* g_watch = nullptr;

void note(int)
{
    g_signalled = 1;
}

}  // namespace

void onTerminationSignal(std::function<void()> end)
{
    g_end = std::move(end);
    if (g_watch || !QCoreApplication::instance())
        return;
    g_watch = new QTimer(QCoreApplication::instance());
    g_watch->setInterval(500);
    QObject::connect(g_watch, &QTimer::timeout, [] {
        if (!g_signalled)
            return;
        g_signalled = 0;
        if (g_end)
            g_end();
    });
    QObject::connect(g_watch, &QObject::destroyed, [] { g_watch = nullptr; });
    g_watch->start();
    struct sigaction action {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

}  // namespace gui
