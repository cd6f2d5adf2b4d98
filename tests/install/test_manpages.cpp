// Each tool's manual page names every option and command its usage text offers, and offers no
// option the usage lacks: the usage is what the tool itself prints for --help, so a new option
// without its page, or a page promising one the tool lost, fails here.
#include "common/toolrun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The options (--folder) anywhere in the usage, and the command words (check, trips) of the
// lines that show the tool's own command line: its lower-case words that are neither an
// option nor inside brackets with one.
QStringList offeredBy(const QString& usage, const QString& tool)
{
    QStringList offered;
    static const QRegularExpression option(QStringLiteral("(?:^|[\\s\\[|,])(--[a-z][a-z-]*|-[a-z](?![a-z-]))"));
    for (auto it = option.globalMatch(usage); it.hasNext();)
        offered << it.next().captured(1);
    static const QRegularExpression word(QStringLiteral("^[a-z][a-z-]*$"));
    for (const QString& line : usage.split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(tool + QLatin1Char(' '));
        if (at < 0)
            continue;
        static const QRegularExpression separators(QStringLiteral("[\\s|\\[\\]]+"));
        for (const QString& token : line.mid(at + tool.size()).split(separators, Qt::SkipEmptyParts))
            if (word.match(token).hasMatch())
                offered << token;
    }
    offered.removeDuplicates();
    return offered;
}

// What the page does not name: an option anywhere in its text, a command word in bold (".B check",
// ".BI backup", "\fBtrips"). In the troff source "\-" is a minus and "\fB".."\fR" change the font.
QStringList missingFrom(const QString& manualSource, const QStringList& offered)
{
    const QString source = QString(manualSource).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    static const QRegularExpression font(QStringLiteral("\\\\f[BIRP]"));
    const QString text = QString(source).remove(font);
    QStringList missing;
    for (const QString& name : offered) {
        const bool option = name.startsWith(QLatin1Char('-'));
        const QRegularExpression named(
            (option ? QStringLiteral("(?:^|[^a-z-])") : QStringLiteral("(?:^\\.B[IR]?[ \\t]+\"?|\\\\fB)")) +
                QRegularExpression::escape(name) + QStringLiteral("(?![a-z-])"),
            QRegularExpression::MultilineOption);
        if (!named.match(option ? text : source).hasMatch())
            missing << name;
    }
    return missing;
}

// The options the page's synopsis and option list name (long ones, and one-letter ones such as
// -h; Qt's own -platform is prose, not an option of the tool).
QStringList optionsOfPage(const QString& manualSource)
{
    const QString source = QString(manualSource).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    static const QRegularExpression sections(
        QStringLiteral("^\\.SH (SYNOPSIS|OPTIONS)\\n(.*?)(?=^\\.SH )"),
        QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression option(QStringLiteral("(?:^|[\\s\\[\"])(--[a-z][a-z-]*|-[a-z](?![a-z-]))"));
    QStringList named;
    for (auto section = sections.globalMatch(source); section.hasNext();)
        for (auto it = option.globalMatch(section.next().captured(2)); it.hasNext();)
            named << it.next().captured(1);
    named.removeDuplicates();
    return named;
}

QString readManual(const QString& tool)
{
    QFile page(QStringLiteral(ROADFARER_MAN_DIR "/") + tool + QStringLiteral(".1"));
    EXPECT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
    return QString::fromUtf8(page.readAll());
}

TEST(ManualPages, NameEveryOptionAndCommandTheirToolOffers)
{
    // The tools answer --help before any data folder matters; a home of its own keeps it so.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const struct {
        QString tool;
        int exitCode;       // every one answers --help with its usage on standard output
        int fewestOffered;  // what the usage must at least yield, so a reworded usage is noticed
    } tools[] = {
        {QStringLiteral("roadfarer"), 0, 2},         {QStringLiteral("roadfarer-initdb"), 0, 0},
        {QStringLiteral("roadfarer-report"), 0, 9},  {QStringLiteral("roadfarer-db"), 0, 8},
        {QStringLiteral("roadfarer-receipt"), 0, 5},
    };
    for (const auto& t : tools) {
        const QString program = QStringLiteral(ROADFARER_BIN_DIR "/") + t.tool;
        if (!QFile::exists(program)) {
            EXPECT_NE(t.tool, QStringLiteral("roadfarer")) << "the program is not built";
            continue;  // roadfarer-db is left out of builds without it
        }
        const ToolRun run = runProcess(program, {QStringLiteral("--help")}, {}, env);
        EXPECT_EQ(run.exitCode, t.exitCode) << t.tool.toStdString();
        const QString usage = run.out + run.err;
        ASSERT_TRUE(usage.contains(QStringLiteral("sage: ") + t.tool)) << usage.toStdString();
        const QStringList offered = offeredBy(usage, t.tool);
        EXPECT_GE(offered.size(), t.fewestOffered) << t.tool.toStdString() << ": " << offered.join(' ').toStdString();
        const QString manual = readManual(t.tool);
        const QStringList missing = missingFrom(manual, offered);
        EXPECT_TRUE(missing.isEmpty()) << t.tool.toStdString() << "(1) lacks " << missing.join(", ").toStdString();
        QStringList promised;
        for (const QString& name : optionsOfPage(manual))
            if (!offered.contains(name))
                promised << name;
        EXPECT_TRUE(promised.isEmpty()) << t.tool.toStdString() << "(1) names " << promised.join(", ").toStdString()
                                        << ", which its usage does not offer";
    }
}

// The check itself: an option or a command the page does not name is caught, one in prose only
// is not taken for a command.
TEST(ManualPages, AnOptionOrCommandWithoutItsPageIsNamed)
{
    const QString page = QStringLiteral(
        ".SH SYNOPSIS\n.B tool\n.RB [ \\-\\-folder\n.IR FOLDER ]\n.B check\n"
        ".SH DESCRIPTION\nWrites a backup of the file.\n");
    const QString usage = QStringLiteral("usage: tool [--folder FOLDER] [--dry-run] check|backup OUT\n");
    const QStringList offered = offeredBy(usage, QStringLiteral("tool"));
    EXPECT_EQ(offered.join(' ').toStdString(), "--folder --dry-run check backup");
    EXPECT_EQ(missingFrom(page, offered).join(' ').toStdString(), "--dry-run backup");
    EXPECT_EQ(optionsOfPage(page + QStringLiteral(".SH OPTIONS\n.BR \\-h \", \" \\-\\-help\n.SH SEE ALSO\n"))
                  .join(' ')
                  .toStdString(),
              "--folder -h --help");
}

}  // namespace
