// Help, User Instructions on a desktop that may have no browser: the page is handed to the
// desktop, and when nothing can show it the user is told where the file is.
#include "app/frmMain.h"
#include "common/programrun.h"
#include "gui/urlopener.h"
#include "shell_fixture.h"
#include "travel/travellog.h"

#include <QDir>
#include <QUrl>

namespace {

class HelpPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        installResources(folder);
        frmMain::Load();
        frmMain::instance()->show();
    }
    void TearDown() override
    {
        gui::setUrlOpener({});
        delete frmMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        travelLog().release();
    }

    TestFolder folder;
    Responder responder;
};

TEST_F(HelpPage, OpensThePageAndWhenNothingCanShowItNamesTheFile)
{
    const QString page = folder.path() + QStringLiteral("/help/index.html");
    for (const bool shown : {true, false}) {
        QList<QUrl> asked;
        gui::setUrlOpener([&](const QUrl& url) {
            asked << url;
            return shown;
        });
        responder.clear();
        programrun::trigger(QStringLiteral("MnuHelpUserInstructions"));
        ASSERT_EQ(asked.size(), 1) << shown;
        EXPECT_EQ(asked[0].toLocalFile(), page);
        if (shown) {
            EXPECT_TRUE(responder.asked().empty()) << responder.texts().front().toStdString();
            continue;
        }
        ASSERT_EQ(responder.asked().size(), 1u);
        EXPECT_EQ(
            responder.texts().front(),
            QStringLiteral("No program was found to show the User Instructions. Open this file in a web browser: ") +
                QDir::toNativeSeparators(page) + QLatin1Char(' '));
        EXPECT_EQ(responder.asked().front().icon, QMessageBox::Information);
    }
}

}  // namespace
