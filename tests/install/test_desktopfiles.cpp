// The desktop entry and the AppStream metadata belong together: the entry is named after the
// metadata's id, the metadata launches it, and the picture it shows is the one the build drew.
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace {

const QString kDesktopDir = QStringLiteral(ROADFARER_DESKTOP_DIR);

TEST(DesktopFiles, EntryIsNamedAfterTheMetadataIdWhichLaunchesIt)
{
    const QStringList metadata = QDir(kDesktopDir).entryList({QStringLiteral("*.metainfo.xml")});
    ASSERT_EQ(metadata.size(), 1) << metadata.join(' ').toStdString();
    QFile file(kDesktopDir + QLatin1Char('/') + metadata.front());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(&file));
    const QDomElement component = doc.documentElement();
    const QString id = component.firstChildElement(QStringLiteral("id")).text();
    EXPECT_EQ(metadata.front(), id + QStringLiteral(".metainfo.xml"));
    EXPECT_EQ(component.firstChildElement(QStringLiteral("launchable")).text(), id + QStringLiteral(".desktop"));
    EXPECT_EQ(QDir(kDesktopDir).entryList({QStringLiteral("*.desktop")}), QStringList{id + QStringLiteral(".desktop")});
}

// The picture shows a window, not an empty screen: its size is the one the metadata gives and
// it holds many colours.
TEST(DesktopFiles, ScreenshotIsTheMainWindowTheMetadataDescribes)
{
    QFile file(kDesktopDir + QStringLiteral("/com.mossferry.roadfarer.metainfo.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(&file));
    const QDomElement image = doc.documentElement()
                                  .firstChildElement(QStringLiteral("screenshots"))
                                  .firstChildElement(QStringLiteral("screenshot"))
                                  .firstChildElement(QStringLiteral("image"));
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.text().endsWith(QStringLiteral("/screenshots/main-window.png"))) << image.text().toStdString();

    const QImage picture(QStringLiteral(ROADFARER_SCREENSHOT));
    ASSERT_FALSE(picture.isNull()) << ROADFARER_SCREENSHOT;
    EXPECT_EQ(picture.width(), image.attribute(QStringLiteral("width")).toInt());
    EXPECT_EQ(picture.height(), image.attribute(QStringLiteral("height")).toInt());
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 7)
        for (int x = 0; x < picture.width(); x += 7)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 50);
}

}  // namespace
