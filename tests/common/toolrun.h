// Running one of the command-line tools as a user would, and what it said and returned.
#pragma once

#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

struct ToolRun {
    int exitCode = -1;  // -1 when the tool did not end by itself (killed, crashed)
    QString out;
    QString err;
};

inline ToolRun runProcess(const QString& program, const QStringList& args, const QByteArray& input = {},
                          const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}
