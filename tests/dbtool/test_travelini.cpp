// travel.ini as shipped and as the program writes it: the same lines, so what its comments tell
// the owner is the same whichever made the file.
#include "platform/settings.h"
#include "platform/settingswriter.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(TravelIni, TheShippedTemplateIsWhatTheWriterWritesForItsSettings)
{
    const QString resources = QStringLiteral(ROADFARER_RESOURCES);
    QFile shipped(resources + QStringLiteral("/travel.ini"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const platform::DatabaseSettings settings = platform::readDatabaseSettings(resources);
    EXPECT_EQ(settings.path, platform::defaultDatabasePath());
    EXPECT_TRUE(platform::isShippedPassword(settings.password));
    EXPECT_EQ(QString::fromUtf8(platform::databaseSettingsText(settings)), QString::fromUtf8(shipped.readAll()));
}

}  // namespace
