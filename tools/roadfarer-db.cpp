// roadfarer-db [--folder FOLDER] check|backup OUT|restore IN|rekey [--password-stdin]
#include "dbtool_core.h"

#include "platform/datafolder.h"
#include "platform/error.h"

#include <QCoreApplication>
#include <QTextStream>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

std::string readLine()
{
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// One line from the terminal, not shown while it is typed.
QString askHidden(const char* prompt)
{
    std::cerr << prompt << std::flush;
    termios old{};
    tcgetattr(STDIN_FILENO, &old);
    termios quiet = old;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    const std::string line = readLine();
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    std::cerr << '\n';
    return QString::fromStdString(line);
}

QString readPassword(bool fromStdin)
{
    if (fromStdin)
        return QString::fromStdString(readLine());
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

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    dbtool::ToolIo io;
    io.out = [&out](const QString& line) { out << line << '\n' << Qt::flush; };
    io.err = [&err](const QString& line) { err << line << '\n' << Qt::flush; };
    io.readPassword = readPassword;
    io.defaultFolder = platform::dataFolder();
    return dbtool::runTool(app.arguments().mid(1), io);
}
