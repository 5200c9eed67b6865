// The scene editor's buttons and settings: the field chart ("FC"), the
// light box ("L"), the render settings, the update pass and its timer.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/OrvaneRenderPrefs.h"
#include "compositor/core/OrvaneRenderModes.h"
#include "coversheet/KRVFieldChart.h"
#include "drawwindow/DWFieldChartGlyph.h"
#include "drawwindow/DWLightBoxFrameGlyph.h"
#include "drawwindow/DWRenderGlyph.h"
#include "drawwindow/tests/DWTestSupport.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/SlotList.h"
#include "platform/panelkit/TimedEvent.h"

namespace {

// output <- {camera, image, other}, both images light-box sources.
struct EditorScene : DWScene {
    EditorScene() : DWScene(false) {
        // Both images are connected before open(), so the first frames already contain them and
        // the tests need no update to find their glyphs.
        image = add_dw_node<BoxSource>(graph);
        other = add_dw_node<BoxSource>(graph);
        connect(graph, image, output);
        connect(graph, other, output);
        open();
    }
    // Needs at least one alert. The tests check the number of alerts before they call it.
    const KRVString& last_alert() const { return alerts.inq_questions().back().message; }
    BoxSource* image = nullptr;
    BoxSource* other = nullptr;
};

}  // namespace

TEST(FieldChart, PressingFCTwiceOnOneNodeShowsAndHidesTheChart) {
    EditorScene s;
    DWSceneEditor* e = s.editor();
    DWFieldChartGlyph* chart = e->inq_field_chart_glyph();
    EXPECT_FALSE(chart->inq_is_attached());
    ASSERT_TRUE(s.instance_of({s.image}).select(1));
    e->show_fc_button_pressed();
    ASSERT_TRUE(chart->inq_is_attached());
    // The chart is attached to the image's own border glyph, not to a group around it.
    EXPECT_EQ(chart->inq_attached_instance()->inq_glyph(), s.glyph_of(s.image));
    EXPECT_NE(e->inq_field_chart_node_instance(), nullptr);
    // The image is still selected, so the same button now finds the chart on this very node and
    // takes it off.
    e->show_fc_button_pressed();
    EXPECT_FALSE(chart->inq_is_attached());
    EXPECT_EQ(e->inq_field_chart_node_instance(), nullptr);
    EXPECT_TRUE(s.alerts.inq_questions().empty());
}

TEST(FieldChart, FCRefusesOtherGlyphsAndSeveralSelections) {
    EditorScene s;
    DWSceneEditor* e = s.editor();
    GlyphInstance camera_glyph = s.instance_of({});
    // The path is led to the root glyph's child 0 by index, which selects something other than a
    // node's border.
    camera_glyph.push_edge(s.frames()->inq_root_glyph(), 0);
    ASSERT_TRUE(camera_glyph.select(1));
    e->show_fc_button_pressed();
    ASSERT_EQ(s.alerts.inq_questions().size(), 1u);
    // The text is compared exactly, with both spaces before "nodes".
    EXPECT_EQ(s.last_alert(), KRVString("Can only set fielding for  nodes"));

    // Drops the first selection so that the two images below are the whole selection.
    s.camera()->unselect_all();
    s.instance_of({s.image}).select(1);
    s.instance_of({s.other}).select(1);
    e->show_fc_button_pressed();
    // The alerts add up over the test: the refusal above was the first, this is the second.
    ASSERT_EQ(s.alerts.inq_questions().size(), 2u);
    EXPECT_EQ(s.last_alert(), KRVString("Select just one image border to set field chart node."));
    EXPECT_FALSE(e->inq_field_chart_glyph()->inq_is_attached());
}

TEST(FieldChart, WithNothingSelectedFCUsesTheFieldingNodeElseTheRoot) {
    {
        DWScene s;  // output <- camera
        s.graph_window()->unselect_all();
        s.editor()->show_fc_button_pressed();
        ASSERT_TRUE(s.editor()->inq_field_chart_glyph()->inq_is_attached());
        EXPECT_EQ(s.editor()->inq_field_chart_glyph()->inq_attached_instance()->inq_glyph(),
                  s.glyph_of(s.camera_node));
    }
    {
        EditorScene s;  // three inputs: no fielding node under the root
        s.graph_window()->unselect_all();
        s.editor()->show_fc_button_pressed();
        ASSERT_TRUE(s.editor()->inq_field_chart_glyph()->inq_is_attached());
        EXPECT_EQ(s.editor()->inq_field_chart_glyph()->inq_attached_instance()->inq_glyph(),
                  s.frames()->inq_root_glyph());
    }
}

TEST(FieldChart, TheChartFollowsItsNodeThroughRebuildsAndGoesWithIt) {
    EditorScene s;
    DWSceneEditor* e = s.editor();
    s.instance_of({s.image}).select(1);
    e->show_fc_button_pressed();
    auto* extra = add_dw_node<BoxSource>(s.graph);
    connect(s.graph, extra, s.output);
    s.canvas->update();
    ASSERT_TRUE(e->inq_field_chart_glyph()->inq_is_attached());
    // The new node made the update rebuild the glyphs, so the image's glyph is looked up again
    // here. A chart left on the old glyph would not match it.
    EXPECT_EQ(e->inq_field_chart_glyph()->inq_attached_instance()->inq_glyph(),
              s.glyph_of(s.image));
    s.delete_node(s.image);
    // The node is gone, so the scene's pointer must not be used again.
    s.image = nullptr;
    // The chart does not let go at the deletion itself but in the update pass that follows.
    s.canvas->update();
    EXPECT_FALSE(e->inq_field_chart_glyph()->inq_is_attached());
    EXPECT_EQ(e->inq_field_chart_node_instance(), nullptr);
}

TEST(FieldChart, TheChartTakesTheScenesStyle) {
    EditorScene s;
    const KRVFieldChart* chart = s.scene->inq_field_chart();
    DWFieldChartGlyph* glyph = s.editor()->inq_field_chart_glyph();
    EXPECT_EQ(glyph->inq_style(), static_cast<int>(chart->inq_style()));
    EXPECT_EQ(glyph->inq_size(), chart->inq_size());
    EXPECT_EQ(glyph->inq_aspect_ratio(), chart->inq_aspect_ratio());
}

TEST(LightBox, LWithNothingSelectedAndTheLightBoxOffDoesNothing) {
    EditorScene s;
    s.graph_window()->unselect_all();
    DWRenderGlyph* render = s.editor()->inq_render_glyph();
    // Uses up the changes left from opening the scene, so that the count taken next moves only for
    // what the test does.
    s.canvas->update();
    const int rebuilds = render->inq_graph_changed_count();
    s.editor()->light_box_button_pressed();
    s.canvas->update();
    EXPECT_FALSE(s.editor()->inq_is_light_box_mode());
    EXPECT_TRUE(s.editor()->inq_light_box_nodes().empty());
    EXPECT_EQ(render->inq_graph_changed_count(), rebuilds);
}

TEST(LightBox, LSwitchesOnForTheSelectedNodesAndOffAgain) {
    EditorScene s;
    DWSceneEditor* e = s.editor();
    // Frames 1 to 3 with the scene at frame 1 leave two light-box frames to build, 2 and 3.
    s.ui->inq_swatch_frames()->add_range(1, 3);
    s.graph_window()->unselect_all();
    s.select_in_graph(s.image);
    e->light_box_button_pressed();
    ASSERT_TRUE(e->inq_is_light_box_mode());
    ASSERT_EQ(e->inq_light_box_nodes().size(), 1u);
    EXPECT_TRUE(e->inq_is_light_box_node(s.image->inq_label()));
    EXPECT_FALSE(e->inq_have_camera_as_light_box_node());
    // The two images are the only sources: the selected one is enabled for the light box and the
    // other one is disabled.
    ASSERT_EQ(e->inq_no_lb_enabled_src_nodes(), 1);
    EXPECT_EQ(e->inq_lb_enabled_src_nodes()[0], s.image->inq_label());
    ASSERT_EQ(e->inq_no_lb_disabled_src_nodes(), 1);
    EXPECT_EQ(e->inq_lb_disabled_src_nodes()[0], s.other->inq_label());

    // The next update builds a faded frame for each light-box frame but the
    // current one; they cannot be picked.
    s.canvas->update();
    ASSERT_EQ(e->inq_light_box_frame_editors().size(), 2u);
    EXPECT_EQ(e->inq_light_box_frame_editors()[0]->inq_frame_no(), 2);
    EXPECT_TRUE(e->inq_light_box_frame_editors()[0]->inq_light_box_mode());
    EXPECT_EQ(e->inq_view_glyph()->inq_light_box_frames().size(), 2u);
    // Owned by the scene editor, which drops its light-box editors when the light box goes off, so
    // the pointer is used only before that.
    DWFrameEditor* faded = e->inq_light_box_frame_editors()[0].get();
    auto* faded_image = dynamic_cast<DWNodeGlyph*>(faded->lookup_node(s.image));
    ASSERT_NE(faded_image, nullptr);
    // A negative distance means that the glyph was not hit.
    EXPECT_LT(faded_image->get_selection_distance(Vector2(55, 0), 0, false), 0);
    // In the faded frames only the light-box nodes show their boxes.
    EXPECT_TRUE(faded_image->inq_should_draw());
    EXPECT_FALSE(dynamic_cast<DWNodeGlyph*>(faded->lookup_node(s.other))->inq_should_draw());

    // Another selection replaces the nodes; the same one switches it off.
    s.graph_window()->unselect_all();
    s.select_in_graph(s.camera_node);
    e->light_box_button_pressed();
    ASSERT_TRUE(e->inq_is_light_box_mode());
    EXPECT_TRUE(e->inq_is_light_box_node(s.camera_node->inq_label()));
    EXPECT_TRUE(e->inq_have_camera_as_light_box_node());
    // The camera is still selected and already is the light-box node, so this press counts as the
    // same selection and switches off.
    e->light_box_button_pressed();
    EXPECT_FALSE(e->inq_is_light_box_mode());
    EXPECT_TRUE(e->inq_light_box_nodes().empty());
    // The mode and its nodes went with the button press, but the faded frames stay until the next
    // update pass.
    s.canvas->update();
    EXPECT_TRUE(e->inq_light_box_frame_editors().empty());
    EXPECT_TRUE(e->inq_view_glyph()->inq_light_box_frames().empty());
}

TEST(LightBox, EachLightBoxFrameIsSeenFromTheViewNodeAtItsOwnFrame) {
    DWScene s(false);
    // Takes out the default input so that the rig is the only one and the window can take it as
    // its view node.
    s.disconnect_inputs(s.output);
    auto* rig = add_dw_node<TestTransform>(s.graph);
    rig->fielding = true;
    rig->per_frame = 10;  // the rig moves 10 right per frame
    auto* image = add_dw_node<BoxSource>(s.graph);
    connect(s.graph, image, rig);
    connect(s.graph, rig, s.output);
    s.open();  // viewing from the rig
    DWSceneEditor* e = s.editor();
    ASSERT_NE(e->inq_view_glyph()->inq_current_instance(), nullptr);
    // With frame 1 current, slot 3 is the only light-box frame.
    s.ui->inq_swatch_frames()->add_slot(3);
    s.select_in_graph(image);
    e->light_box_button_pressed();
    s.canvas->update();
    ASSERT_EQ(e->inq_view_glyph()->inq_light_box_frames().size(), 1u);
    const DWLightBoxFrameGlyph* frame3 = e->inq_view_glyph()->inq_light_box_frames().front();
    // At frame 1 the view undoes the rig's move by 10; frame 3 is shown
    // through its own move by 30: 10 - 30.
    const Matrix44 m = frame3->inq_transform();
    // In column 3, row 0 holds the shift in x and row 1 the shift in y.
    EXPECT_NEAR(m.elem(0, 3), -20, 1e-9);
    EXPECT_NEAR(m.elem(1, 3), 0, 1e-9);
    // Seen through the view glyph, frame 3 sits as the rig sees it there.
    const Matrix44 seen = e->inq_view_glyph()->inq_transform() * m;
    // The view at frame 1 adds its own -10 to the -20 above, which makes -30. That exactly undoes
    // the rig's move at frame 3.
    EXPECT_NEAR(seen.elem(0, 3), -30, 1e-9);
}

TEST(LightBox, LWithNothingSelectedSwitchesTheLightBoxOff) {
    EditorScene s;
    s.graph_window()->unselect_all();
    s.select_in_graph(s.image);
    s.editor()->light_box_button_pressed();
    ASSERT_TRUE(s.editor()->inq_is_light_box_mode());
    // An empty selection does nothing while the light box is off, but here it is on, so the same
    // press switches it off.
    s.graph_window()->unselect_all();
    s.editor()->light_box_button_pressed();
    EXPECT_FALSE(s.editor()->inq_is_light_box_mode());
}

TEST(Settings, LineTestClearsTheColourFlagAndOtherModesSetIt) {
    EditorScene s;
    DWSceneEditor* e = s.editor();
    struct Case {
        int mode;
        bool colour;
    };
    // Mode 2 comes up twice, with a colour mode after each, so the flag is seen to change in both
    // directions more than once.
    const Case cases[] = {{2, false}, {0, true}, {2, false}, {1, true}, {3, true}};
    for (const Case& c : cases) {
        e->set_render_mode(c.mode);
        EXPECT_EQ(e->inq_render_mode(), c.mode);
        EXPECT_EQ(e->inq_render_params()->inq_is_colour(), c.colour) << c.mode;
        // The line-test query stays false even in mode 2, so it must not be used to find out the
        // render mode.
        EXPECT_FALSE(e->inq_is_line_test());
    }
    // New parameters keep the colour flag of the render mode.
    e->set_render_mode(2);
    // The second argument asks for colour, but mode 2 is in force and wins. The quality and filter
    // settings are taken over as given, as the checks below show.
    e->set_render_params(OrvaneRenderModes(false, true, 2, true, false),
                         OrvaneRenderPrefs::inq_global_prefs()->inq_render_mode());
    EXPECT_FALSE(e->inq_render_params()->inq_is_colour());
    EXPECT_EQ(e->inq_render_params()->inq_quality(), 2);
    EXPECT_TRUE(e->inq_render_params()->inq_run_filters());
}

TEST(Settings, StoringTheSameImageQualityDoesNotRewriteTheRenderPrefs) {
    EditorScene s;
    DWSceneEditor* e = s.editor();
    OrvaneRenderPrefs* prefs = OrvaneRenderPrefs::inq_global_prefs();
    const std::filesystem::path file(OrvaneRenderPrefs::inq_prefs_path().c_str());
    // With the file removed, its mere existence shows afterwards whether the preferences were
    // saved.
    std::filesystem::remove(file);
    const int stored = prefs->inq_render_mode();
    e->set_render_params(*e->inq_render_params(), stored);
    EXPECT_FALSE(std::filesystem::exists(file));
    // Picks a neighbouring value that surely differs and does not go above 4: a stored 4 becomes
    // 3, a stored 2 becomes 3.
    e->set_render_params(*e->inq_render_params(), stored == 4 ? 3 : stored + 1);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_NE(prefs->inq_render_mode(), stored);
    // The preferences are global and on disk, so the old value is put back and saved for the tests
    // that follow.
    prefs->set_render_mode(stored);
    prefs->save();
}

TEST(Settings, ASixteenBitChangeFlushesTheImageProvidersAndRebuilds) {
    EditorScene s;
    DWSceneEditor* e = s.editor();
    DWRenderGlyph* render = e->inq_render_glyph();
    const int quality = OrvaneRenderPrefs::inq_global_prefs()->inq_render_mode();
    s.canvas->update();
    const int rebuilds = render->inq_graph_changed_count();
    // The same parameters and the same quality: this is the control that shows an unchanged
    // setting asks for no flush.
    e->set_render_params(*e->inq_render_params(), quality);
    EXPECT_FALSE(render->inq_flush_providers());
    OrvaneRenderModes deep = *e->inq_render_params();
    // The sample depth is the only thing that differs in this copy, so the flush can have no other
    // cause.
    deep.set_is_16_bps(true);
    e->set_render_params(deep, quality);
    // The flush is asked for at once, while the rebuild is counted only in the update pass below.
    EXPECT_TRUE(render->inq_flush_providers());
    s.canvas->update();
    EXPECT_EQ(render->inq_graph_changed_count(), rebuilds + 1);
}

TEST(Settings, DisplaySettingsStartFromTheUsersDefaults) {
    // The defaults have to be stored before a scene is built, since its editor starts from them.
    // Each value differs from the built-in one checked at the end, so none of them can match by
    // accident.
    KRVDefaults::set_default("DrawingWindowShowBoxes", 1);
    KRVDefaults::set_default("DrawingWindowShowTags", 2);
    KRVDefaults::set_default("CameraShowCrosshair", false);
    KRVDefaults::set_default("CameraShowTitleSafe", true);
    {
        EditorScene s;
        EXPECT_EQ(s.editor()->inq_show_boxes(), 1);
        EXPECT_EQ(s.editor()->inq_show_tags(), 2);
        EXPECT_FALSE(s.editor()->inq_show_crosshair());
        EXPECT_FALSE(s.editor()->inq_show_action_safe());
        EXPECT_TRUE(s.editor()->inq_show_title_safe());
    }
    for (const char* key : {"DrawingWindowShowBoxes", "DrawingWindowShowTags",
                            "CameraShowCrosshair", "CameraShowTitleSafe"}) {
        // Removes the keys again, both for the second scene below and for later tests in the same
        // process.
        KRVDefaults::remove_default(key);
    }
    EditorScene s;
    EXPECT_EQ(s.editor()->inq_show_boxes(), 0);
    EXPECT_EQ(s.editor()->inq_show_tags(), 0);
    EXPECT_TRUE(s.editor()->inq_show_crosshair());
    EXPECT_FALSE(s.editor()->inq_show_title_safe());
}

TEST(UpdatePass, AFrameChangeMovesTheGlyphsAndRestartsTheRender) {
    EditorScene s;
    DWSceneEditor* e = s.editor();
    DWRenderGlyph* render = e->inq_render_glyph();
    s.canvas->update();
    // Kept to compare by identity: the same frame editor after the update means that it was moved
    // and not replaced.
    DWFrameEditor* frames = s.frames();
    const int restarts = render->inq_restart_count();
    const int rebuilds = render->inq_graph_changed_count();
    e->set_frame_no(4);
    EXPECT_EQ(e->inq_frameno(), 1);  // nothing moves before the update
    s.canvas->update();
    EXPECT_EQ(e->inq_frameno(), 4);
    EXPECT_EQ(s.frames(), frames);  // moved, not rebuilt
    EXPECT_EQ(render->inq_restart_count(), restarts + 1);
    EXPECT_EQ(render->inq_graph_changed_count(), rebuilds);
    // Nothing changed: nothing restarts.
    s.canvas->update();
    EXPECT_EQ(render->inq_restart_count(), restarts + 1);
}

TEST(UpdatePass, AGraphChangeRebuildsTheFramesAndRestartsTheWorker) {
    EditorScene s;
    DWSceneEditor* e = s.editor();
    DWRenderGlyph* render = e->inq_render_glyph();
    s.canvas->update();
    const int rebuilds = render->inq_graph_changed_count();
    auto* extra = add_dw_node<BoxSource>(s.graph);
    connect(s.graph, extra, s.output);
    // Connecting a node does not touch the glyphs. They are rebuilt only in the update pass.
    EXPECT_EQ(s.frames()->lookup_node(extra), nullptr);
    s.canvas->update();
    EXPECT_NE(s.frames()->lookup_node(extra), nullptr);
    EXPECT_EQ(render->inq_graph_changed_count(), rebuilds + 1);
    // A change that does not reach the root changes nothing.
    auto* loose = add_dw_node<BoxSource>(s.graph);
    auto* loose_parent = add_dw_node<TestTransform>(s.graph);
    // These two nodes are connected to each other but not to the output, so the render cannot
    // depend on them.
    connect(s.graph, loose, loose_parent);
    s.canvas->update();
    EXPECT_EQ(render->inq_graph_changed_count(), rebuilds + 1);
}

TEST(UpdatePass, ForcedInteractiveRenderingKeepsThePreviousImage) {
    EditorScene s;
    DWSceneEditor* e = s.editor();
    DWRenderGlyph* render = e->inq_render_glyph();
    s.canvas->update();
    e->set_force_interactive(true, s.image->inq_label());
    // The node is held as an int, because -1 stands for no node, so the unsigned label is
    // converted for the comparison.
    EXPECT_EQ(e->inq_interactive_node(), static_cast<int>(s.image->inq_label()));
    e->view_interactive_changed();
    // Read after the change was announced and before the update, so it shows that the restart
    // happens in the update pass.
    const int restarts = render->inq_restart_count();
    s.canvas->update();
    EXPECT_TRUE(render->inq_interactive());
    EXPECT_EQ(render->inq_restart_count(), restarts + 1);
    EXPECT_TRUE(render->inq_last_keep_previous());
    // While forced, a view change asks for another interactive render.
    e->view_changed(false);
    s.canvas->update();
    EXPECT_EQ(render->inq_restart_count(), restarts + 2);
    EXPECT_TRUE(render->inq_last_keep_previous());

    e->set_force_interactive(false);
    // Switching the forcing off without naming a node also forgets the node.
    EXPECT_EQ(e->inq_interactive_node(), -1);
    e->view_interactive_changed();
    s.canvas->update();
    EXPECT_FALSE(render->inq_interactive());
    // Leaving interactive mode after an interactive request restarts the
    // render glyph for a full render, then the update pass restarts it.
    EXPECT_EQ(render->inq_restart_count(), restarts + 4);
    EXPECT_FALSE(render->inq_last_keep_previous());
}

TEST(UpdatePass, TheTimerPollsTheRenderEveryQuarterSecond) {
    EditorScene s;
    TimedEvent* timer = s.editor()->inq_timer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->inq_is_running());
    EXPECT_DOUBLE_EQ(timer->inq_period(), 0.25);
    // advance() gives the number of timer calls it made: 1.0 s at a period of 0.25 s makes four.
    EXPECT_EQ(s.clock.advance(1.0), 4);
    s.canvas.reset();  // the editor goes with its canvas, and its timer
    // The timer pointer is no longer valid once the canvas is gone, so the clock is asked instead
    // whether anything still runs.
    EXPECT_EQ(s.clock.inq_running_count(), 0);
}

TEST(UpdatePass, RefreshingTheCanvasRunsTheUpdatePassOnce) {
    EditorScene s;
    DWRenderGlyph* render = s.editor()->inq_render_glyph();
    s.canvas->update();
    s.editor()->set_frame_no(2);
    // The new frame number is still waiting at this point, so the one restart it causes has to
    // come from refresh().
    const int restarts = render->inq_restart_count();
    s.canvas->refresh();
    EXPECT_EQ(s.editor()->inq_frameno(), 2);
    EXPECT_EQ(render->inq_restart_count(), restarts + 1);
    // The flag is static and marks a refresh in progress. It has to be down again afterwards, or
    // other canvases would see it too.
    EXPECT_FALSE(DWCanvas::inq_refreshing());
}

TEST(UpdatePass, RestrictedRenderingFollowsTheChannelSelection) {
    EditorScene s;
    DWSceneEditor* e = s.editor();
    DWRenderGlyph* render = e->inq_render_glyph();
    s.canvas->update();
    const int rebuilds = render->inq_graph_changed_count();
    // Without selected channels switching it on changes nothing.
    e->set_restricted_render(true);
    // The query says false for want of selected channels, yet the switch itself is remembered: the
    // selection change below does cause a rebuild.
    EXPECT_FALSE(e->inq_restricted_render());
    s.canvas->update();
    EXPECT_EQ(render->inq_graph_changed_count(), rebuilds);
    // While it is on, each change of the channel selection rebuilds.
    e->channel_selection_changed();
    s.canvas->update();
    EXPECT_EQ(render->inq_graph_changed_count(), rebuilds + 1);
    // With the switch off, the same notification no longer leads to a rebuild, so the count stays
    // at one more than the baseline.
    e->set_restricted_render(false);
    e->channel_selection_changed();
    s.canvas->update();
    EXPECT_EQ(render->inq_graph_changed_count(), rebuilds + 1);
}
