// The application's drawing-window services, on the example scene opened
// in Orvane: each acts on the current scene's open drawing window and on
// nothing while that window is closed.

#include <gtest/gtest.h>

#include "DrawingWindowAppSupport.h"
#include "drawwindow/DWRenderGlyph.h"
#include "xsheet/ui/XSheetWindow_qt.h"

using namespace orvanetest;

TEST(DrawingWindowServices, TheExampleSceneOpensWithItsDrawingWindowAtFrameOne) {
    ExampleInOrvane e("dw-opens-with-scene");
    ASSERT_NE(e.ui, nullptr);
    DrawingWindow* window = e.inq_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(e.app.inq_open_drawing_window(), window);
    ASSERT_NE(window->inq_frame_window(), nullptr);
    EXPECT_TRUE(window->inq_frame_window()->isVisible());
    ASSERT_NE(e.editor(), nullptr);
    EXPECT_EQ(e.editor()->inq_scene(), e.ui->inq_scene());
    EXPECT_EQ(e.editor()->inq_real_frameno(), 1);
    // View > Drawing Window brings that same window forward.
    EXPECT_EQ(e.open_drawing_window(), window);
}

TEST(DrawingWindowServices, DoNothingWhileTheDrawingWindowIsClosed) {
    ExampleInOrvane e("dw-services-closed");
    ASSERT_NE(e.ui, nullptr);
    ASSERT_NE(e.move, nullptr);
    // The scene opened with its window; the user closes it.
    ASSERT_NE(e.inq_window(), nullptr);
    e.inq_window()->close_requested();
    for (int i = 0; i < 100 && e.inq_window() != nullptr; ++i) {
        QApplication::processEvents();
    }
    ASSERT_EQ(e.inq_window(), nullptr);
    ASSERT_EQ(e.app.inq_open_drawing_window(), nullptr);
    e.app.refresh_draw_window();
    e.app.set_dw_interactive(e.move->inq_label());
    e.app.finish_dw_interactive();
    e.app.finished_sub_toolkit_edit();
    // No window was made for them.
    EXPECT_EQ(e.inq_window(), nullptr);
}

TEST(DrawingWindowServices, ActOnTheCurrentScenesOpenDrawingWindow) {
    ExampleInOrvane e("dw-services-open");
    ASSERT_NE(e.ui, nullptr);
    ASSERT_NE(e.move, nullptr);
    DrawingWindow* window = e.open_drawing_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(e.app.inq_open_drawing_window(), window);
    DWSceneEditor* editor = e.editor();
    ASSERT_NE(editor, nullptr);
    DWRenderGlyph* render = editor->inq_render_glyph();

    // An edit in the sheet renders the move's node interactively...
    e.app.set_dw_interactive(e.move->inq_label());
    EXPECT_TRUE(editor->inq_force_interactive());
    EXPECT_EQ(editor->inq_interactive_node(), static_cast<int>(e.move->inq_label()));

    // ... until it is finished: the window then updates at once, which asks
    // for a full render of the changed frame.
    editor->graph_connections_changed();
    ASSERT_TRUE(editor->inq_rebuild_pending());
    e.app.finish_dw_interactive();
    EXPECT_FALSE(editor->inq_force_interactive());
    EXPECT_EQ(editor->inq_interactive_node(), -1);
    EXPECT_FALSE(editor->inq_rebuild_pending());
    EXPECT_TRUE(render->inq_request_pending() || render->inq_full_render_pending());

    // A refresh runs the window's update pass.
    editor->graph_connections_changed();
    ASSERT_TRUE(editor->inq_rebuild_pending());
    e.app.refresh_draw_window();
    EXPECT_FALSE(editor->inq_rebuild_pending());

    // The end of a node's own toolkit: the window forgets it.
    editor->register_active_toolkit(nullptr, nullptr);
    ASSERT_TRUE(editor->inq_sub_node_active());
    e.app.finished_sub_toolkit_edit();
    EXPECT_FALSE(editor->inq_sub_node_active());

    // Closed again, the window is out of the services' reach.
    window->close_requested();
    for (int i = 0; i < 100 && e.inq_window() != nullptr; ++i) {
        QApplication::processEvents();
    }
    ASSERT_EQ(e.inq_window(), nullptr);
    EXPECT_EQ(e.app.inq_open_drawing_window(), nullptr);
    e.app.refresh_draw_window();
    e.app.finished_sub_toolkit_edit();
}

// File > Print and Ctrl+P print the window in front: with the drawing
// window there (it prints nothing) the item is greyed and the key does
// nothing; with the exposure sheet in front again both print.
TEST(DrawingWindowServices, PrintIsGreyedWhileTheDrawingWindowIsInFront) {
    ExampleInOrvane e("dw-print-greyed");
    ASSERT_NE(e.ui, nullptr);
    DrawingWindow* window = e.open_drawing_window();
    ASSERT_NE(window, nullptr);
    window->make_key_and_order_to_front();
    e.idle();
    const std::size_t asked = e.harness.ui().inq_questions().size();
    EXPECT_FALSE(e.harness.choose_menu_item(57607));
    e.harness.press_key("Ctrl+P");
    EXPECT_EQ(e.harness.ui().inq_questions().size(), asked) << "no print dialog";

    e.ui->inq_xsheet_window()->make_key_and_order_to_front();
    e.idle();
    EXPECT_TRUE(e.harness.choose_menu_item(57607));  // the dialog, cancelled
    ASSERT_EQ(e.harness.ui().inq_questions().size(), asked + 1);
    EXPECT_EQ(e.harness.ui().inq_questions().back().kind, KRVScriptedUIServices::Kind::print);
}
