// Fonts, colours and pictures shared by the program's windows.
#include "look.h"

#include "platform/appinfo.h"
#include "platform/datafolder.h"
#include "platform/error.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QLabel>
#include <QPalette>

namespace look {

namespace {
// A number apart from FileNotFound lets a caller tell an unreadable picture from a missing one.
constexpr int kInvalidPicture = 481;

// Only joins the path: "images/trip.jpg" becomes the resource folder, a slash and that text.
// Whether the file exists is checked in loadPicture().
QString pictureFile(const QString& relative)
{
    return platform::resourceFolder() + QLatin1Char('/') + relative;
}
}  // namespace

QColor darkBlue()
{
    return QColor(0, 0, 192);
}

QFont arial(qreal points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont arialBlack(qreal points)
{
    // fontconfig maps Arial to Liberation Sans but has no stand-in for Arial Black; asking
    // for it by name would land on an unrelated sans, so fall back to the same family, heavier.
    static const bool installed =
        QFontDatabase::families().contains(QStringLiteral("Arial Black"), Qt::CaseInsensitive);
    QFont font(installed ? QStringLiteral("Arial Black") : QStringLiteral("Arial"));
    font.setPointSizeF(points);
    // Set in both cases: when the family is missing, this weight is what makes plain Arial heavy.
    font.setWeight(QFont::Black);
    return font;
}

QFont arialNarrow(qreal points, bool bold)
{
    // Asked for by name without the check arialBlack() makes; where the family is missing, Qt's
    // font matching picks the substitute.
    QFont font(QStringLiteral("Arial Narrow"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void styleHeader(QLabel* label)
{
    label->setFont(arialBlack(14.25));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Box);
    label->setLineWidth(1);
    // A QLabel paints no background of its own by default, so without this the white set below
    // would not show.
    label->setAutoFillBackground(true);
    // palette() gives a read-only reference, so a copy is changed and set back.
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, darkBlue());
    label->setPalette(palette);
}

void styleFieldLabel(QLabel* label)
{
    label->setFont(arialBlack(9.75));
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, darkBlue());
    label->setPalette(palette);
}

void styleButton(QAbstractButton* button)
{
    button->setFont(arialBlack(14.25));
}

// Child widgets that set no Window colour of their own inherit the white through Qt's palette
// propagation.
void whiteBackground(QWidget* window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

QString titleWithVersion()
{
    return platform::appTitle() + QStringLiteral("  ") + platform::appVersion();
}

// Throws instead of returning a null pixmap, so a result can be used unchecked. QPixmap needs the
// application object to exist first.
QPixmap loadPicture(const QString& relative)
{
    const QString file = pictureFile(relative);
    // Tested before reading, since a failed read alone gives a null image for a missing file and a
    // damaged one alike. A folder of that name also counts as not found.
    if (!QFileInfo(file).isFile())
        throw platform::Error(platform::err::FileNotFound);
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull())
        throw platform::Error(kInvalidPicture, QStringLiteral("Invalid picture"));
    return QPixmap::fromImage(image);
}

QIcon loadIcon(const QString& relative)
{
    const QString file = pictureFile(relative);
    loadPicture(relative);  // the same refusals as any picture
    // QIcon reports no failure for a file it cannot read, which is why the picture is decoded once
    // beforehand and the result thrown away.
    return QIcon(file);
}

}  // namespace look
