// Test support for the shell windows: a program folder holding the program's own pictures and
// About text, message boxes answered, and a way to drive a modal window while it runs.
#pragma once

#include "common/responder.h"
#include "common/testfolder.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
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

inline QWidget* topLevel(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

template <typename T>
T* child(QWidget* window, const QString& name)
{
    T* found = window ? window->findChild<T*>(name) : nullptr;
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// Opens a modal window with `open` and runs `drive` once it shows (the window's Load may let
// events run before it shows, so the drive waits for it); a window still open after `drive` is
// closed so that a failed check cannot hang the test.
inline void whileModal(const QString& name, const std::function<void()>& open, const std::function<void(QWidget*)>& drive)
{
    auto driven = std::make_shared<bool>(false);
    auto timer = std::make_shared<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [driven, timer = timer.get(), name, drive] {
        QWidget* window = topLevel(name);
        if (!window || QApplication::activeModalWidget() != window)
            return;
        timer->stop();
        *driven = true;
        drive(window);
        // A test that leaves its window open ends it as the window's own eXit would, without
        // the questions a close asks about typed work.
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialog->reject();
        else if (window->isVisible())
            window->close();
    });
    timer->start(5);
    open();
    timer->stop();
    EXPECT_TRUE(*driven) << name.toStdString() << " was not shown modally";
}
