// roadfarer-db [--folder FOLDER] check|backup OUT|restore IN|rekey [--password-stdin]|unlock [--force]|
//              import FILE [--dry-run] [--yes]
#include "dbtool_core.h"

#include "dbcare/rekey.h"
#include "platform/appinfo.h"
#include "platform/datafolder.h"
#include "platform/error.h"
#include "platform/keycache.h"
#include "platform/safewriter.h"

#include <QCoreApplication>
#include <QTextStream>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// One line, as bytes: the password is kept exactly as given.
QByteArray readLine()
{
    // At end of input the line stays empty, so callers get an empty array rather than an error.
    std::string line;
    std::getline(std::cin, line);
    // getline drops only the line feed, so input with Windows line ends, "abc\r\n", would
    // otherwise give a password of four characters instead of "abc".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QByteArray::fromStdString(line);
}

// One line from the terminal, not shown while it is typed.
QString askHidden(const char* prompt)
{
    // Prompts go to standard error, which keeps them out of redirected output.
    std::cerr << prompt << std::flush;
    termios old{};
    tcgetattr(STDIN_FILENO, &old);
    termios quiet = old;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    // TCSAFLUSH also discards input typed ahead but not yet read, so stray keys do not become part
    // of the password.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    const QByteArray line = readLine();
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    // With echo off the Enter key did not move the cursor, so the line is ended here.
    std::cerr << '\n';
    return dbcare::passwordFromBytes(line);
}

// From standard input one line is taken without a second entry; at a terminal both entries must
// match, since the typist cannot see a slip.
QString readPassword(bool fromStdin)
{
    if (fromStdin)
        return dbcare::passwordFromBytes(readLine());
    if (!isatty(STDIN_FILENO))
        throw platform::Error(platform::err::InvalidProcedureCall,
                              QStringLiteral("standard input is no terminal; give --password-stdin to read the "
                                             "password from it."));
    const QString first = askHidden("New password: ");
    const QString second = askHidden("The new password again: ");
    if (first != second)
        throw platform::Error(platform::err::InvalidProcedureCall,
                              QStringLiteral("the two passwords differ; nothing was changed."));
    return first;
}

// Only a person at a terminal can say yes.
bool confirm(const QString& question)
{
    if (!isatty(STDIN_FILENO)) {
        std::cerr << question.toLocal8Bit().constData()
                  << "\nStandard input is no terminal; give --force to answer yes.\n";
        return false;
    }
    std::cerr << question.toLocal8Bit().constData() << " [y/N] " << std::flush;
    // " Yes " becomes "yes" and passes; an empty line or end of input counts as no.
    const QByteArray answer = readLine().trimmed().toLower();
    return answer == "y" || answer == "yes";
}

}  // namespace

int main(int argc, char** argv)
{
    platform::keepOutOfCoreDumps();  // the process holds the log's key
    if (const std::optional<int> answered =
            platform::answerHelpOrVersion(argc, argv, "roadfarer-db", dbtool::usage() + QLatin1Char('\n')))
        return *answered;
    platform::ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    dbtool::ToolIo io;
    // Flushing after each line keeps the two streams in order on a terminal. The lambdas hold the
    // streams by reference, so both must outlive the runTool call.
    io.out = [&out](const QString& line) { out << line << '\n' << Qt::flush; };
    io.err = [&err](const QString& line) { err << line << '\n' << Qt::flush; };
    io.readPassword = readPassword;
    io.confirm = confirm;
    io.defaultFolder = platform::dataFolder();
    // mid(1) drops the program name, which runTool does not expect.
    return dbtool::runTool(app.arguments().mid(1), io);
}
