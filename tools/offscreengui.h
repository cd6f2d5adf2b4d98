// What roadfarer-report and roadfarer-receipt settle before their QGuiApplication starts: they
// draw pages, thumbnails and charts, never on a screen.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>
#include <memory>

// The offscreen platform unless one is named. Qt also asks for the session's runtime folder as
// the application starts and warns on stderr where XDG_RUNTIME_DIR is unset (cron, su, a bare
// ssh command); there the tool gives it a private folder of its own, mode 700 as that folder must
// be, removed with the returned object, which is kept until the application has ended.
[[nodiscard]] inline std::unique_ptr<QTemporaryDir> prepareOffscreenGui()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return nullptr;
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/roadfarer-runtime-XXXXXX"));
    if (folder->isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder->path()));
    return folder;
}
