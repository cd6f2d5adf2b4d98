// The Debian package as a distribution judges it: made with cpack from this build, lintian finds
// nothing at --pedantic, its metadata and manual pages are clean, and it depends on what the
// program loads at run time although no linked library names it.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int code = -1;
    QString output;  // standard output and error together, as a person at a terminal reads them
};

Outcome run(const QString& program, const QStringList& args, int timeoutMs = 300000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// One package for the whole file, unpacked beside it: packing is the slow part.
class Package : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        const Outcome packed =
            run(QStringLiteral("cpack"),
                {QStringLiteral("--config"), QStringLiteral(ROADFARER_BUILD_DIR "/CPackConfig.cmake"),
                 QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), s_dir->path()});
        const QStringList debs = QDir(s_dir->path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
        if (packed.code != 0 || debs.size() != 1) {
            std::fprintf(stderr, "cpack: %s\n", qPrintable(packed.output));
            return;
        }
        s_deb = s_dir->filePath(debs.first());
        s_unpacked = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), s_deb, root()}).code == 0;
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        ASSERT_FALSE(s_deb.isEmpty()) << "cpack made no package";
        ASSERT_TRUE(s_unpacked) << "dpkg-deb could not unpack " << qPrintable(s_deb);
    }

    static QString root() { return s_dir->filePath(QStringLiteral("root")); }
    static QString field(const QString& name)
    {
        return run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), s_deb, name}).output.trimmed();
    }

    static QTemporaryDir* s_dir;
    static QString s_deb;
    static bool s_unpacked;
};
QTemporaryDir* Package::s_dir = nullptr;
QString Package::s_deb;
bool Package::s_unpacked = false;

TEST_F(Package, LintianFindsNoErrorWarningOrPedanticTag)
{
    const Outcome lint =
        run(QStringLiteral("lintian"),
            {QStringLiteral("--pedantic"), QStringLiteral("--tag-display-limit"), QStringLiteral("0"), s_deb});
    static const QRegularExpression complaint(QStringLiteral("^[EWPX]: .*$"), QRegularExpression::MultilineOption);
    QStringList complaints;
    for (auto it = complaint.globalMatch(lint.output); it.hasNext();)
        complaints << it.next().captured();
    EXPECT_TRUE(complaints.isEmpty()) << qPrintable(complaints.join(QLatin1Char('\n')));
    // lintian exits 2 when it could not look at the package at all
    EXPECT_NE(lint.code, 2) << qPrintable(lint.output);
}

TEST_F(Package, MetadataValidatesPedanticallyAndProvidesEveryProgram)
{
    const QString metainfo = root() + QStringLiteral("/usr/share/metainfo/com.mossferry.roadfarer.metainfo.xml");
    const Outcome validated =
        run(QStringLiteral("appstreamcli"),
            {QStringLiteral("validate"), QStringLiteral("--pedantic"), QStringLiteral("--no-net"), metainfo});
    EXPECT_EQ(validated.code, 0) << qPrintable(validated.output);
    EXPECT_EQ(validated.output.trimmed(), QStringLiteral("\u2714 Validation was successful."));

    QFile file(metainfo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const QString& program : QDir(root() + QStringLiteral("/usr/bin")).entryList(QDir::Files))
        EXPECT_TRUE(text.contains(QStringLiteral("<binary>%1</binary>").arg(program))) << qPrintable(program);
}

TEST_F(Package, ManualPagesAreCompressedAndLintClean)
{
    QDirIterator it(root() + QStringLiteral("/usr/share/man/man1"), {QStringLiteral("*")}, QDir::Files);
    int pages = 0;
    while (it.hasNext()) {
        const QString page = it.next();
        ++pages;
        EXPECT_TRUE(page.endsWith(QLatin1String(".1.gz"))) << qPrintable(page);
        const Outcome lint = run(QStringLiteral("mandoc"),
                                 {QStringLiteral("-Tlint"), QStringLiteral("-W"), QStringLiteral("warning"), page});
        EXPECT_EQ(lint.output, QString()) << qPrintable(page);
    }
    // one page for each program
    EXPECT_EQ(pages, QDir(root() + QStringLiteral("/usr/bin")).entryList(QDir::Files).size());
}

TEST_F(Package, DependsOnWhatTheProgramLoadsAtRunTime)
{
    const QStringList depends = field(QStringLiteral("Depends")).split(QStringLiteral(", "));
    const auto dependsOn = [&](const QString& package) {
        return std::any_of(depends.begin(), depends.end(),
                           [&](const QString& d) { return d.section(QLatin1Char(' '), 0, 0) == package; });
    };
    // the fonts the reports are drawn with, the image plugins for WebP and TIFF receipts, and
    // the database library, which the linked libraries name
    for (const char* package : {"fonts-liberation2", "qt6-image-formats-plugins", "libsqlcipher0"})
        EXPECT_TRUE(dependsOn(QLatin1String(package))) << package << " is not in " << qPrintable(depends.join(", "));
    // The private libraries sit where no loader cache lists them, so nothing runs ldconfig.
    EXPECT_TRUE(QFileInfo::exists(root() + QStringLiteral("/usr/" ROADFARER_INSTALL_LIBDIR "/libplatform.so")));
    EXPECT_FALSE(
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-I"), s_deb}).output.contains(QLatin1String("ldconfig")));
}

}  // namespace
