// A journey's program: its own program folder with the owner, two travellers and a few trips,
// started as the program's main does and left as the owner would leave it.
#pragma once

#include "common/testfolder.h"
#include "session.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

class SessionJourney : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Main(), the splash paced at once; false when the main window did not come up in front.
    bool startProgram();
    // The main window's child window named `name`, once it is open and in front; nullptr otherwise.
    QWidget* childInFront(const QString& name);
    // What Qt said on its own channel (warnings such as an ambiguous shortcut) since the start.
    QStringList qtMessages() const;

    TestFolder folder;

private:
    std::optional<session::UnansweredGuard> m_guard;
    std::optional<QByteArray> m_configHome;
};
