/*
 * Sends every openUrl call through one shared opener, which setUrlOpener can swap while the
 * program runs.
 */
#include "gui/urlopener.h"

#include <QDesktopServices>

namespace gui {

namespace {

bool desktopOpen(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

UrlOpener& installed()
{
    // Starts as the desktop opener on the first call, whichever function makes it.
    static UrlOpener opener = desktopOpen;
    return opener;
}

}  // namespace

bool openUrl(const QUrl& url)
{
    return installed()(url);
}

UrlOpener setUrlOpener(UrlOpener opener)
{
    UrlOpener previous = installed();
    installed() = opener ? std::move(opener) : UrlOpener(desktopOpen);
    return previous;
}

}  // namespace gui
