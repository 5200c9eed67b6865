// The drawing window: a scene opens at a valid frame, the bar's lists and
// boxes drive the scene editor, the frame box refuses frames outside the
// scene and moves the window's own scene, and the edit commands reach the
// camera's toolkit.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <string>
#include <utility>
#include <vector>

#include "compositor/core/OrvaneRenderModes.h"
#include "drawwindow/DWFrameEditor.h"
#include "drawwindow/DWInspector.h"
#include "drawwindow/DWSelectTool.h"
#include "drawwindow/DWToolkit.h"
#include "drawwindow/DrawingWindowBar_qt.h"
#include "drawwindow/DrawingWindowFrame_qt.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SetViewPanel.h"
#include "drawwindow/SwatchManager.h"
#include "drawwindow/tests/DWRenderTestSupport.h"
#include "platform/krvlib/KRVModalDialog.h"
#include "platform/panelkit/GlyphInstance.h"
#include "platform/panelkit/GlyphToolkit.h"
#include "platform/panelkit/KRVApp_qt.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMainFrame_qt.h"

namespace {

// Notes the commands it is given instead of carrying them out. The tests keep it on the stack and
// hand the camera a plain pointer, so they take it out again with set_master_toolkit(nullptr)
// before it goes.
class RecordingToolkit : public GlyphToolkit {
  public:
    using GlyphToolkit::GlyphToolkit;
    void execute_command(int tag) override { tags.push_back(tag); }
    std::vector<int> tags;
};

// DWScene deletes the drawing window its scene opened with, so this is a later one from the
// scene's swatch manager. It has its own canvas and scene editor, apart from s.canvas and
// s.editor().
DrawingWindow* open_window(DWScene& s) {
    return s.ui->inq_swatch_manager()->inq_drawing_window();
}

std::string text_of(const KRVString& s) {
    return s.c_str();
}

}  // namespace

TEST(DrawingWindow, OpensAtFrameOneWhenTheFrameIsOutsideTheScene) {
    DWScene s(false, 8);
    DrawingWindow* window = open_window(s);
    // The scene has 8 frames, so 1 to 8 are valid. A frame outside is not moved to the nearest
    // valid one: 9 opens at 1, not at 8. The last frame, 8, is kept.
    for (auto [given, shown] : {std::pair{0, 1}, {9, 1}, {-3, 1}, {8, 8}, {4, 4}}) {
        window->set_scene(s.scene, given);
        ASSERT_NE(window->inq_editor(), nullptr);
        EXPECT_EQ(window->inq_editor()->inq_real_frameno(), shown) << given;
        EXPECT_EQ(window->inq_canvas()->inq_scene_editor(), window->inq_editor());
    }
    // Without a scene the window and its canvas must both lose their editor; a canvas still
    // holding one would go on using a scene the window has left.
    window->set_scene(nullptr, 3);
    EXPECT_EQ(window->inq_editor(), nullptr);
    EXPECT_EQ(window->inq_canvas()->inq_scene_editor(), nullptr);
    // Commands without a scene do nothing.
    window->world_view_pressed();
    window->apply_image_quality(2);
    window->set_tag_mode_from_bar(0);
    window->go_to_trimmed_frame(2);
}

TEST(DrawingWindow, ANewWindowOpensInsideTheMainFramesWindowArea) {
    dw_test_app();
    // Main frames with room to spare, too low, too narrow and low.
    const struct {
        int width, height;
    } cases[] = {{1400, 1000}, {1024, 500}, {560, 900}, {600, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        KRVApp app;
        app.initialize(nullptr);
        ASSERT_NE(app.inq_main_frame(), nullptr);
        app.inq_main_frame()->resize(c.width, c.height);
        app.inq_main_frame()->show();
        QApplication::processEvents();
        // Sub-windows are children of the area's viewport, so this rectangle and the frame's
        // geometry are in the same coordinates and can be compared directly.
        const QRect room = app.inq_mdi_area()->viewport()->rect();
        {
            // The scene, and with it the drawing window, goes at the end of this block, while the
            // application and its main frame still exist.
            DWScene s(false, 8);
            DrawingWindowFrame* frame = open_window(s)->inq_frame_window();
            QApplication::processEvents();
            ASSERT_EQ(frame->mdiArea(), app.inq_mdi_area());
            EXPECT_TRUE(room.contains(frame->geometry()))
                << frame->x() << "," << frame->y() << " " << frame->width() << "x"
                << frame->height() << " in " << room.width() << "x" << room.height();
            // 640 x 560, cut to the room where it lacks.
            EXPECT_EQ(frame->size(), QSize(640, 560).boundedTo(room.size()));
        }
        app.inq_main_frame()->hide();
    }
}

TEST(DrawingWindow, ImageQualitiesGiveTheirRenderSettings) {
    DWScene s(false, 8);
    DrawingWindow* window = open_window(s);
    const struct {
        int q;
        bool deep;
        int quality;
        bool filters;
        bool pg;
    } cases[] = {
        {0, false, 1, false, true}, {1, false, 1, true, true}, {2, false, 0, true, true},
        {3, false, 0, true, false}, {4, true, 0, true, false},
    };
    // Each step up the list changes one setting: 1 turns the filters on, 2 takes quality from 1 to
    // 0, 3 turns the pg quality off and 4 goes to 16 bits. Colour stays on throughout.
    for (const auto& c : cases) {
        window->apply_image_quality(c.q);
        const OrvaneRenderModes* m = window->inq_editor()->inq_render_params();
        EXPECT_EQ(m->inq_is_16_bps(), c.deep) << c.q;
        EXPECT_TRUE(m->inq_is_colour()) << c.q;
        EXPECT_EQ(m->inq_quality(), c.quality) << c.q;
        EXPECT_EQ(m->inq_run_filters(), c.filters) << c.q;
        EXPECT_EQ(m->inq_pg_quality(), c.pg) << c.q;
    }
    // A copy, not the pointer: the pointer leads to the editor's live settings, and comparing
    // those with themselves would always succeed. The values 5 and -1 lie just outside the list.
    const OrvaneRenderModes before = *window->inq_editor()->inq_render_params();
    window->apply_image_quality(5);
    window->apply_image_quality(-1);
    EXPECT_EQ(*window->inq_editor()->inq_render_params(), before);
}

TEST(DrawingWindow, TagsShowingMoreThanBordersWidenTheBordersAndEachBorderModeRemembersItsTags) {
    DWScene s(false, 8);
    DrawingWindow* window = open_window(s);
    DWSceneEditor* e = window->inq_editor();
    DrawingWindowBar* bar = window->inq_bar();
    ASSERT_NE(bar, nullptr);

    // The calls below go straight to the window, so the bar's list is set by hand first. Starting
    // it at 2 makes the later check for 0 prove that the window moved it.
    bar->set_index(DrawingWindowBar::borders_id, 2);
    window->set_box_mode_from_bar(2);
    EXPECT_EQ(e->inq_show_boxes(), 2);
    EXPECT_EQ(e->inq_show_tags(), 2);
    // A lower number shows more. Tags at 0 under borders at 2 would show more tags than borders,
    // so the borders go to 0 as well and the bar's list follows.
    window->set_tag_mode_from_bar(0);
    EXPECT_EQ(e->inq_show_tags(), 0);
    EXPECT_EQ(e->inq_show_boxes(), 0);
    EXPECT_EQ(bar->inq_index(DrawingWindowBar::borders_id), 0);

    // "Selected" tags under "All" borders are remembered for "All".
    window->set_tag_mode_from_bar(1);
    // Tags at 1 show less than borders at 0, so the borders need no widening.
    EXPECT_EQ(e->inq_show_boxes(), 0);
    // Borders 2 bring back tags 2: the tags 0 chosen earlier moved the borders to 0 and were not
    // kept under 2. Going back to 0 then restores the 1 chosen there.
    window->set_box_mode_from_bar(2);
    EXPECT_EQ(e->inq_show_tags(), 2);
    window->set_box_mode_from_bar(0);
    EXPECT_EQ(e->inq_show_tags(), 1);
    EXPECT_EQ(bar->inq_index(DrawingWindowBar::tags_id), 1);
    // No border mode 7 exists, so the mode stays at 0.
    window->set_box_mode_from_bar(7);
    EXPECT_EQ(e->inq_show_boxes(), 0);
}

TEST(DrawingWindow, TheFrameBoxRefusesFramesOutsideTheSceneAndMovesItsOwnScene) {
    DWScene first(false, 8);
    DWScene second(false, 8);
    DrawingWindow* one = open_window(first);
    DrawingWindow* two = open_window(second);
    DrawingWindowBar* bar = one->inq_bar();
    first.ui->set_current_frame(3);
    // The scene's frame reaches the bar in the window's update pass, so the box is read only after
    // it.
    one->update();
    EXPECT_EQ(text_of(bar->inq_text(DrawingWindowBar::frame_id)), "3");

    // The first three are numbers outside frames 1 to 8, the last two no numbers at all. Each time
    // the box must go back to 3, so that it never shows a frame the scene is not at.
    for (const char* typed : {"12", "0", "-1", "abc", ""}) {
        bar->set_text(DrawingWindowBar::frame_id, typed);
        bar->press(DrawingWindowBar::frame_id);
        EXPECT_EQ(text_of(bar->inq_text(DrawingWindowBar::frame_id)), "3") << typed;
        EXPECT_EQ(first.ui->inq_current_frame(), 3) << typed;
    }
    // Both scenes are open at once. The second one's frame is noted first, to show that a frame
    // typed in the first window moves the first scene alone.
    const int other = second.ui->inq_current_frame();
    bar->set_text(DrawingWindowBar::frame_id, "6");
    bar->press(DrawingWindowBar::frame_id);
    EXPECT_EQ(first.ui->inq_current_frame(), 6);
    EXPECT_EQ(second.ui->inq_current_frame(), other);
    one->update();
    EXPECT_EQ(one->inq_editor()->inq_real_frameno(), 6);

    // Return in the box applies the typed frame without leaving it.
    auto* box = bar->findChild<QLineEdit*>();
    ASSERT_NE(box, nullptr);
    // Frames 4 and 7 differ from each other and from the 6 set before, so each key has to cause
    // its own move. Qt gives the main Return key and the keypad's Enter separate codes, hence
    // both.
    for (const auto& [key, frame] : {std::pair{Qt::Key_Return, 4}, std::pair{Qt::Key_Enter, 7}}) {
        box->setText(QString::number(frame));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
        EXPECT_EQ(first.ui->inq_current_frame(), frame) << frame;
    }
    (void)two;
}

TEST(DrawingWindow, DeleteReachesTheToolkitAndTheOtherEditCommandsChangeNothing) {
    DWScene s(false, 8);
    DrawingWindow* window = open_window(s);
    RecordingToolkit toolkit(window->inq_canvas()->inq_camera());
    window->inq_canvas()->inq_camera()->set_master_toolkit(&toolkit);
    for (int command : {DrawingWindow::k_cmd_cut, DrawingWindow::k_cmd_copy,
                        DrawingWindow::k_cmd_paste, DrawingWindow::k_cmd_delete}) {
        EXPECT_TRUE(window->handle_command(command)) << command;
    }
    // All four commands are taken by the window and handed to the toolkit in the order sent: cut,
    // copy, paste, delete. What becomes of them is up to the toolkit.
    EXPECT_EQ(toolkit.tags, (std::vector<int>{14, 15, 16, 42}));
    // The recording toolkit is destroyed before the scene and its window, as it was declared
    // later, so the camera must let go of it here.
    window->inq_canvas()->inq_camera()->set_master_toolkit(nullptr);
}

TEST(DrawingWindow, FittingTheCameraCentresTheOriginAtTheZoomOfTheSmallerSide) {
    DWScene s(false, 8);
    DrawingWindow* window = open_window(s);
    window->inq_canvas()->resized(Vector2(950.4, 600));
    window->fit_camera(true);
    CameraGlyph* camera = window->inq_canvas()->inq_camera();
    const KRVRectangle visible = camera->inq_visible_rect();
    // If all of 950.4 by 600 is visible, the zoom is 600 / 950.4, about 0.6313.
    const double z = std::min(visible.inq_width(), visible.inq_height()) / 950.4;
    EXPECT_NEAR(camera->inq_zoom(), z, 1e-9);
    // The zoom origin is the canvas point at the corner of the view, so minus half the visible
    // size in canvas units puts 0, 0 in the middle: about -752.7 and -475.2 for 950.4 by 600
    // visible.
    EXPECT_NEAR(camera->inq_zoom_origin().x, -visible.inq_width() / (2 * z), 1e-6);
    EXPECT_NEAR(camera->inq_zoom_origin().y, -visible.inq_height() / (2 * z), 1e-6);
}

TEST(DrawingWindow, TheTitleNamesTheSceneAndTheViewButtonsShowTheViewNode) {
    DWScene s(false, 8);
    auto* card = add_dw_node<ColourCard>(s.graph);
    connect(s.graph, card, s.camera_node);
    s.open();
    DrawingWindow* window = open_window(s);
    // pump_render drives the scene's own canvas and the manual clock but not this window, so the
    // condition runs the window's update itself before it reads the title.
    ASSERT_TRUE(pump_render(s, [&] {
        window->update();
        return text_of(window->inq_title()) == "Drawing Window - Untitled";
    })) << text_of(window->inq_title());
    window->camera_view_pressed(false);
    EXPECT_EQ(text_of(window->inq_bar()->inq_text(DrawingWindowBar::view_node_id)),
              text_of(window->inq_editor()->inq_view_node_name()));
}

TEST(DrawingWindow, SetViewRunsOnePanelKeptUntilTheSceneChanges) {
    DWScene s(false, 8);
    DrawingWindow* window = open_window(s);
    window->set_scene(nullptr, 1);
    window->open_set_view_panel();
    EXPECT_EQ(window->inq_set_view_panel(), nullptr) << "no scene, no panel";

    window->set_scene(s.scene, 1);
    int runs = 0;
    // Counts each run of the dialog and answers it with a cancel. The panel must outlive a
    // cancelled run.
    auto cancel = [&runs](KRVModalDialog&) {
        ++runs;
        return false;
    };
    // The answer is queued before the panel opens, because the dialog runs inside
    // open_set_view_panel() and needs its answer there. Each opening uses one.
    s.alerts.queue_dialog_answer(cancel);
    window->open_set_view_panel();
    SetViewPanel* panel = window->inq_set_view_panel();
    ASSERT_NE(panel, nullptr);
    s.alerts.queue_dialog_answer(cancel);
    window->open_set_view_panel();
    // The same pointer with two runs counted shows that the second call ran the kept panel again
    // instead of making another.
    EXPECT_EQ(window->inq_set_view_panel(), panel);
    EXPECT_EQ(runs, 2);

    // The panel read the old scene's editor: it goes with the scene.
    window->set_scene(s.scene, 2);
    EXPECT_EQ(window->inq_set_view_panel(), nullptr);
}

TEST(DrawingWindow, TheInspectorFindsTheToolkitThroughTheOpenWindow) {
    DWScene s(false, 8);
    OrvaneApp_PBC app;
    // The inspector is given no window: it reaches the toolkit through the application's main
    // scene and that scene's open drawing window. The main scene is therefore set first and
    // cleared at the end, before the scene goes.
    app.scene_became_main(s.ui);
    DrawingWindow* window = open_window(s);
    RecordingToolkit toolkit(window->inq_canvas()->inq_camera());
    window->inq_canvas()->inq_camera()->set_master_toolkit(&toolkit);
    DWInspector inspector;
    EXPECT_EQ(inspector.inq_toolkit(), DWInspector::toolkit_of(window->inq_editor()));
    EXPECT_NE(inspector.inq_toolkit(), nullptr);
    window->inq_canvas()->inq_camera()->set_master_toolkit(nullptr);
    app.scene_became_main(nullptr);
}

TEST(DrawingWindowToolkit, KeyModesFollowTheHeldKeyAndTheToolkitLeavesKeys60And61) {
    DWScene s(false, 8);
    DrawingWindow* window = open_window(s);
    DWToolkit* toolkit = window->inq_dw_toolkit();
    ASSERT_NE(toolkit, nullptr);
    EXPECT_EQ(window->inq_canvas()->inq_camera()->inq_master_toolkit(), toolkit);
    DWSelectTool tool(toolkit);
    const struct {
        int key;
        int mode;
        bool taken;
    } cases[] = {{'T', 100, true}, {'M', 101, true}, {'F', 102, true}, {'B', 103, true},
                 {'I', 104, true}, {'C', 105, true}, {'X', 0, false},  {'t', 0, false}};
    for (const auto& c : cases) {
        // No key sets mode 55, so a 0 or a 100 to 105 afterwards was written by the key press. 'X'
        // and the small 't' are not taken, yet still clear the mode to 0.
        tool.set_key_mode(55);
        KRVKeyEvent down(c.key);
        EXPECT_EQ(tool.key_operation(&down, true), c.taken) << c.key;
        EXPECT_EQ(tool.inq_key_mode(), c.mode) << c.key;
        KRVKeyEvent up(c.key);
        // A release is taken and clears the mode even for a key whose press was not taken.
        EXPECT_TRUE(tool.key_operation(&up, false)) << c.key;
        EXPECT_EQ(tool.inq_key_mode(), 0) << c.key;
    }
    for (int key : {60, 61}) {
        KRVKeyEvent event(key);
        EXPECT_FALSE(toolkit->handle_keydown(&event)) << key;
    }
    // get_tool() hands over a tool that the caller owns, so the test deletes it.
    GraphicTool* select = toolkit->get_tool(2);
    EXPECT_NE(dynamic_cast<DWSelectTool*>(select), nullptr);
    delete select;
}

TEST(DrawingWindowToolkit, NextToolkitWithNothingSelectedTakesTheNodeSelectedInTheSceneGraph) {
    DWScene s(false, 8);
    auto* card = add_dw_node<ColourCard>(s.graph);
    connect(s.graph, card, s.camera_node);
    s.open();
    DrawingWindow* window = open_window(s);
    window->update();
    CameraGlyph* camera = window->inq_canvas()->inq_camera();
    // The command looks to the scene graph only when the camera has nothing selected, so an empty
    // selection is a condition of this test.
    ASSERT_TRUE(camera->inq_selection_list().empty());
    // Selects in the scene-graph window only; the camera's selection is untouched until the
    // command brings the node over.
    s.select_in_graph(card);
    window->inq_dw_toolkit()->execute_command(DWToolkit::k_next_toolkit);
    ASSERT_EQ(camera->inq_selection_list().size(), 1u);
    // The glyph is looked up in the window's own editor. s.frames() belongs to the scene's
    // separate canvas and has a different glyph for the same card.
    EXPECT_EQ(camera->inq_selection_list().front()->inq_glyph(),
              window->inq_editor()->inq_current_frame_editor()->lookup_node(card));
    // Cut, Copy and Paste are ignored; the master command leaves the
    // selection alone.
    for (int tag : {14, 15, 16, DWToolkit::k_master_toolkit}) {
        window->inq_dw_toolkit()->execute_command(tag);
    }
    EXPECT_EQ(camera->inq_selection_list().size(), 1u);
}
