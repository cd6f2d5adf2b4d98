// What roadfarer-report and roadfarer-receipt settle before their QGuiApplication starts: they
// draw pages, thumbnails and charts, never on a screen.
#pragma once

#include <QDir>
#include <QFile>
#include <QtGlobal>
#include <sys/stat.h>
#include <unistd.h>

// The offscreen platform unless one is named. Qt also asks for the session's runtime folder as
// the application starts and warns on stderr where XDG_RUNTIME_DIR is unset (cron, su, a bare
// ssh command); there the tool names a folder of the user's own in the temporary folder, kept
// from run to run as a session's is, and used only while it is the user's alone (mode 700).
inline void prepareOffscreenGui()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray folder =
        QFile::encodeName(QDir::tempPath() + QStringLiteral("/roadfarer-runtime-%1").arg(::getuid()));
    ::mkdir(folder.constData(), 0700);  // one made by an earlier run stays
    struct stat st {};
    if (::lstat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
        (st.st_mode & 0777) == 0700)
        qputenv("XDG_RUNTIME_DIR", folder);
}
