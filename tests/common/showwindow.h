// Shows a window the way a user meets it, for tests that drive it offscreen.
#pragma once

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

template <typename Window>
std::unique_ptr<Window> showWindow()
{
    auto window = std::make_unique<Window>();
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}
