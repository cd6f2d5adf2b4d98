// Xvfb picks its own free display and writes its number to a pipe (-displayfd), so test binaries
// run side by side each with their own server; openbox tells it is managing by running a command.
#include "xserver.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kStartMs = 15000;

// Asks the process to end, waits up to three seconds, then kills it and waits again so that it is
// reaped. A null pointer or a process that never ran or has already ended is left alone, so the
// destructor works after a start that failed at either stage.
void stop(QProcess* process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
}

}  // namespace

XServer::XServer() = default;

XServer::~XServer()
{
    // The window manager is a client of the server, so it goes first; the other way round it would
    // lose its display while still running.
    stop(m_windowManager.get());
    stop(m_server.get());
}

bool XServer::start(const QString& size)
{
    // The order matters: openbox needs the display number that startServer() stores, and is not
    // tried when the server failed.
    return startServer(size) && startWindowManager();
}

bool XServer::startServer(const QString& size)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        m_error = QStringLiteral("no pipe for Xvfb's display number");
        return false;
    }
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const int writeEnd = fds[1];
    // The child keeps the pipe's write end open across exec; the parent reads the number.
    m_server->setChildProcessModifier([writeEnd] { ::fcntl(writeEnd, F_SETFD, 0); });
    m_server->start(
        QStringLiteral("Xvfb"),
        {QStringLiteral("-displayfd"), QString::number(writeEnd), QStringLiteral("-screen"), QStringLiteral("0"),
         size + QStringLiteral("x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    ::close(writeEnd);
    if (!m_server->waitForStarted(kStartMs)) {
        ::close(fds[0]);
        m_error = QStringLiteral("Xvfb does not start: ") + m_server->errorString();
        return false;
    }
    QFile pipe;
    // AutoCloseHandle gives the descriptor to the QFile, which closes it on both returns below.
    pipe.open(fds[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    // Blocks until Xvfb writes its line or ends. Because the parent has closed its own copy of the
    // write end, a server that dies gives end of file and an empty line here instead of a wait
    // without end.
    const QByteArray number = pipe.readLine().trimmed();
    if (number.isEmpty()) {
        m_error = QStringLiteral("Xvfb gave no display number");
        return false;
    }
    m_display = QStringLiteral(":") + QString::fromLatin1(number);
    return true;
}

bool XServer::startWindowManager()
{
    QTemporaryDir marks;
    const QString ready = marks.filePath(QStringLiteral("ready"));
    m_windowManager = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    m_windowManager->setProcessEnvironment(env);
    m_windowManager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                                       QStringLiteral("touch ") + ready});
    QDeadlineTimer deadline(kStartMs);
    // The mark file appears when openbox runs its startup command. The wait ends early if the
    // process is gone, which also covers a program that could not be launched; the mark's folder
    // is removed on return.
    while (!QFile::exists(ready)) {
        if (deadline.hasExpired() || m_windowManager->state() == QProcess::NotRunning) {
            m_error = QStringLiteral("openbox does not start");
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}
