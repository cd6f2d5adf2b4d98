// Opening a file or a link with the desktop's own program for it (the help page in a browser).
// Tests install an opener of their own, as they answer message boxes.
#pragma once

#include <QUrl>
#include <functional>

namespace gui {

// Shows the URL; false when nothing on the desktop could.
using UrlOpener = std::function<bool(const QUrl& url)>;

// Hands the URL to the installed opener: QDesktopServices::openUrl unless one was installed.
bool openUrl(const QUrl& url);
// Installs an opener; an empty one restores the desktop's. Returns the previous one.
UrlOpener setUrlOpener(UrlOpener opener);

}  // namespace gui
