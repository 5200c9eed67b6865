// The drawing-window holder: the window is made with the scene, passed the
// current frame while open, and a closed window is made anew.

#include <gtest/gtest.h>

#include <QApplication>

#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SwatchManager.h"
#include "drawwindow/tests/DWTestSupport.h"

TEST(SwatchManager, GivenNoSceneItMakesAnEmptyWindow) {
    dw_test_app();
    SwatchManager holder(nullptr);
    EXPECT_EQ(holder.inq_window(), nullptr);
    holder.set_current_frame(12);
    EXPECT_EQ(holder.inq_current_frame(), 12);
    holder.set_scene(nullptr);
    ASSERT_NE(holder.inq_window(), nullptr);
    EXPECT_EQ(holder.inq_window()->inq_editor(), nullptr);
}

TEST(SwatchManager, GivenASceneItMakesItsWindowAndAClosedWindowIsMadeAgain) {
    DWScene s(false, 8);
    SwatchManager* holder = s.ui->inq_swatch_manager();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->inq_window(), nullptr);
    // What the scene's opening does.
    holder->set_scene(s.scene);
    DrawingWindow* window = holder->inq_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(holder->inq_drawing_window(), window);
    ASSERT_NE(window->inq_editor(), nullptr);
    EXPECT_EQ(window->inq_editor()->inq_scene(), s.scene);
    // The scene's frame is 0 while it opens: the window shows frame 1.
    EXPECT_EQ(window->inq_editor()->inq_real_frameno(), 1);

    holder->set_current_frame(5);
    window->update();
    EXPECT_EQ(window->inq_editor()->inq_real_frameno(), 5);

    // Closing hides the window, then destroys it once the close is handled.
    window->close_requested();
    EXPECT_EQ(holder->inq_window(), window);
    QApplication::processEvents();
    EXPECT_EQ(holder->inq_window(), nullptr);
    DrawingWindow* again = holder->inq_drawing_window();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(holder->inq_window(), again);
    ASSERT_NE(again->inq_editor(), nullptr);
    EXPECT_EQ(again->inq_editor()->inq_scene(), s.scene);
}

TEST(SwatchManager, AWindowDestroyedBeforeItsCloseIsHandledIsNotDestroyedTwice) {
    DWScene s(false, 8);
    SwatchManager* holder = s.ui->inq_swatch_manager();
    DrawingWindow* window = holder->inq_drawing_window();
    window->close_requested();
    delete window;
    EXPECT_EQ(holder->inq_window(), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(holder->inq_window(), nullptr);
}
