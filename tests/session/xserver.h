// A real X session of the test's own: an Xvfb server on a free display with the openbox window
// manager, the way a desktop user's program meets focus, window types, frames and key events.
#pragma once

#include <QString>
#include <memory>

class QProcess;

class XServer {
public:
    XServer();
    ~XServer();
    // Starts the server (screen `size`, e.g. "1366x768") and the window manager; false, with
    // the reason in error(), when either does not come up.
    bool start(const QString& size);
    QString display() const { return m_display; }
    QString error() const { return m_error; }

private:
    bool startServer(const QString& size);
    bool startWindowManager();

    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_windowManager;
    QString m_display;
    QString m_error;
};
