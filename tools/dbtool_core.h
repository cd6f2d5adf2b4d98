// roadfarer-db's command line: the words around the database care of src/dbcare.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace dbtool {

// roadfarer-db's command line (without the program name). `readPassword` returns the new password
// for rekey or throws platform::Error; `confirm` asks the owner a yes/no question (unlock).
// Returns the exit status: 0 done, 1 check found something or an import has rows in error, 2
// failure.
struct ToolIo {
    std::function<void(const QString&)> out;
    std::function<void(const QString&)> err;
    std::function<QString(bool fromStdin)> readPassword;
    std::function<bool(const QString& question)> confirm;
    QString defaultFolder;
};
// The usage text, as an unknown command prints it.
QString usage();

int runTool(const QStringList& args, const ToolIo& io);

}  // namespace dbtool
