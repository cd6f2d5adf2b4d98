// Test support for the shell windows: a program folder holding the program's own pictures and
// About text, message boxes answered, and the window driver.
#pragma once

#include "common/responder.h"
#include "common/testfolder.h"
#include "common/windowdriver.h"

#include <QFile>
#include <gtest/gtest.h>

// Copies resources/<relative> into the test's program folder.
inline void installResource(const TestFolder& folder, const QString& relative)
{
    QFile source(QStringLiteral(ROADFARER_RESOURCES "/") + relative);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << relative.toStdString();
    folder.writeFile(relative, source.readAll());
}

inline void installResources(const TestFolder& folder)
{
    folder.installResources();
}
