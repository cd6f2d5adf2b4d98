// Main of the real-session journeys: a server and window manager of the binary's own, the
// program on the xcb platform there, and the screen kept as a picture when a check fails.
#include "session.h"
#include "xserver.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <gtest/gtest.h>

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libdbus\n"
           "leak:libxcb\n"
           "leak:libX11\n";
}

namespace {

class ShotOnFailure : public ::testing::EmptyTestEventListener {
    // Called with the test framework's lock held: the test's name is taken when it starts.
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (!result.failed() || m_taken)
            return;
        m_taken = true;
        session::screenshot(m_name);
        std::fprintf(stderr, "The screen at the first failure: %s\n", qPrintable(session::shotFile(m_name)));
    }
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        m_taken = false;
        m_name =
            QStringLiteral("%1.%2").arg(QString::fromLatin1(test.test_suite_name()), QString::fromLatin1(test.name()));
    }
    bool m_taken = false;
    QString m_name;
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    XServer x;
    if (!x.start(QStringLiteral("1366x768"))) {
        std::fprintf(stderr, "No X session for the journeys: %s\n", qPrintable(x.error()));
        return 1;
    }
    qputenv("DISPLAY", x.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    session::setShotFolder(QDir::current().absoluteFilePath(QStringLiteral("shots")));
    ::testing::UnitTest::GetInstance()->listeners().Append(new ShotOnFailure);
    return RUN_ALL_TESTS();
}
