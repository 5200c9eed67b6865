// Views: the camera view, the view from a node ("N", "R", "C"), the render
// split at the last non-affine node, the canvas transform of the replay
// panel's "Current" view, and views from nodes that go away.

#include <gtest/gtest.h>

#include <functional>

#include "coversheet/KRVCamera.h"
#include "drawwindow/DWRenderGlyph.h"
#include "drawwindow/ViewChangedWatcher.h"
#include "drawwindow/tests/DWTestSupport.h"

namespace {

// Compares element by element within 1e-9, since the expected values come from products and
// inverses that round. EXPECT rather than ASSERT lets one run list each element that differs, with
// its row and column.
void expect_matrix(const Matrix44& actual, const Matrix44& expected) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual.elem(r, c), expected.elem(r, c), 1e-9) << r << "," << c;
        }
    }
}

// output <- {camera, image}: the root has three subs, so no view opens
// from a fielding node.
struct PlainScene : DWScene {
    // open() comes last so that the editor starts with the finished graph; the view it starts from
    // depends on what feeds the root at that moment.
    PlainScene() : DWScene(false) {
        image = add_dw_node<BoxSource>(graph);
        connect(graph, image, output);
        open();
    }
    BoxSource* image = nullptr;
};

// output <- a <- b <- c <- image, with a and c affine and b not.
struct ChainScene : DWScene {
    // The inputs are cut first so that a is the root's sole input and one path leads down to
    // image. b is marked non-affine although its matrix is a plain scaling: the flag, not the
    // matrix, is what splits the render.
    ChainScene() : DWScene(false) {
        disconnect_inputs(output);
        a = add_dw_node<TestTransform>(graph);
        b = add_dw_node<TestTransform>(graph);
        c = add_dw_node<TestTransform>(graph);
        image = add_dw_node<BoxSource>(graph);
        a->transform = translation(10, 0);
        b->transform = scaling(2);
        b->affine = false;
        c->transform = translation(0, 5);
        connect(graph, a, output);
        connect(graph, b, a);
        connect(graph, c, b);
        connect(graph, image, c);
        open();
    }
    TestTransform* a = nullptr;
    TestTransform* b = nullptr;
    TestTransform* c = nullptr;
    BoxSource* image = nullptr;
};

// Counts the two notifications apart, so a test can tell a changed view from an editor that is
// going away.
class CountingWatcher : public ViewChangedWatcher {
  public:
    explicit CountingWatcher(DWSceneEditor* editor) : ViewChangedWatcher(editor) {}
    void view_changed() override { ++changes; }
    void editor_closing() override { ++closings; }
    int changes = 0;
    int closings = 0;
};

}  // namespace

TEST(View, WithoutAViewNodeEveryTransformIsTheIdentityAndTheRootIsRendered) {
    PlainScene s;
    DWSceneEditor* e = s.editor();
    EXPECT_EQ(e->inq_view_glyph()->inq_current_instance(), nullptr);
    // Two frames are tried because these transforms are asked for per frame; without a view node
    // the answer must not depend on it.
    for (int frame : {1, 7}) {
        expect_matrix(e->inq_root_to_view_transform(frame), Matrix44());
        expect_matrix(e->inq_root_to_render_transform(frame), Matrix44());
        expect_matrix(e->inq_render_to_view_transform(frame), Matrix44());
    }
    expect_matrix(e->inq_root_to_view_transform(), Matrix44());
    EXPECT_TRUE(e->inq_view_affine());
    EXPECT_EQ(e->inq_render_node(), s.output);
    EXPECT_EQ(e->inq_render_glyph()->inq_render_node(), s.output);
    EXPECT_EQ(e->inq_view_node_name(), KRVString("Output"));
}

TEST(View, ARootFedOnlyByAFieldingNodeOpensFromItAndCReturnsToTheCamera) {
    DWScene s(false);
    s.disconnect_inputs(s.output);
    auto* fielding = add_dw_node<TestTransform>(s.graph);
    fielding->fielding = true;
    // The scaling acts first and the translation second: the point (1, 1) goes to (2, 2) and then
    // to (32, -18). Using both makes a swapped order or a missing inverse show up.
    fielding->transform = translation(30, -20) * scaling(2);
    connect(s.graph, fielding, s.output);
    s.open();
    DWSceneEditor* e = s.editor();
    ASSERT_NE(e->inq_view_glyph()->inq_current_instance(), nullptr);
    EXPECT_EQ(e->inq_view_glyph()->inq_current_instance()->inq_glyph(), s.glyph_of(fielding));
    // A fielding view node counts with its own transform.
    expect_matrix(e->inq_root_to_view_transform(1), fielding->transform);
    // The form without a frame is the inverse of the form with one. With this node it takes (32,
    // -18) back to (1, 1).
    expect_matrix(e->inq_root_to_view_transform(), fielding->transform.inverse());
    EXPECT_EQ(e->inq_view_node_name(), fielding->inq_name());
    ASSERT_NE(e->inq_view_node_instance(), nullptr);

    // Leaving for the camera view clears both the glyph path and the node instance, and the name
    // goes back to the root's.
    e->set_camera_view_button_pressed(false);  // "C"
    EXPECT_EQ(e->inq_view_glyph()->inq_current_instance(), nullptr);
    EXPECT_EQ(e->inq_view_node_instance(), nullptr);
    expect_matrix(e->inq_root_to_view_transform(), Matrix44());
    EXPECT_EQ(e->inq_view_node_name(), KRVString("Output"));

    // The editor still knows the earlier view node after the camera view, so no new selection is
    // needed to return to it.
    e->set_camera_view_button_pressed(true);  // "R"
    EXPECT_EQ(e->inq_view_glyph()->inq_current_instance()->inq_glyph(), s.glyph_of(fielding));
}

TEST(View, TheNewScenesCameraIsTheViewNodeAndTheCameraRectangleIsZoomedTo) {
    DWScene s;
    DWSceneEditor* e = s.editor();
    ASSERT_NE(e->inq_view_glyph()->inq_current_instance(), nullptr);
    EXPECT_EQ(e->inq_view_glyph()->inq_current_instance()->inq_glyph(), s.glyph_of(s.camera_node));
    // The camera rectangle, as seen, fills the canvas with a tenth to spare.
    const BoundingBox seen =
        e->inq_root_to_view_transform() * BoundingBox(s.scene->inq_camera()->inq_camera_rect());
    // The visible rectangle is in canvas units; dividing by the zoom gives scene units. A width of
    // 720 at zoom 2 shows 360 units of the scene.
    const double visible_width =
        s.camera()->inq_visible_rect().inq_width() / s.camera()->inq_zoom();
    const double visible_height =
        s.camera()->inq_visible_rect().inq_height() / s.camera()->inq_zoom();
    // Canvas and camera rectangle may differ in shape, so just one side need match the 1.1 margin;
    // the other may have more room.
    EXPECT_TRUE(std::abs(visible_width - 1.1 * seen.inq_width()) < 1e-6 ||
                std::abs(visible_height - 1.1 * seen.inq_height()) < 1e-6);
}

TEST(View, TheViewNodeButtonNeedsExactlyOneNodeGlyph) {
    PlainScene s;
    DWSceneEditor* e = s.editor();
    struct Case {
        const char* what;
        std::function<void()> select;
        const char* alert;
    };
    // Each case makes its own selection when its function is called, after the loop has cleared
    // the one before. The lambdas hold s by reference, so they are good only while this scene
    // lives.
    const Case cases[] = {
        {"nothing", [] {}, "Select image border to set view node."},
        {"two node glyphs",
         [&] {
             s.instance_of({s.image}).select(1);
             s.instance_of({s.camera_node}).select(1);
         },
         "Select just one image border to set view node."},
        {"the camera glyph",
         [&] {
             // Starts from the root instance and adds an edge to the root of the frames glyph,
             // which gives a selection that is a glyph but not a node's.
             GlyphInstance frame = s.instance_of({});
             frame.push_edge(s.frames()->inq_root_glyph(), 0);
             frame.select(1);
         },
         "Can only set view to nodes"},
    };
    for (const Case& c : cases) {
        // Both windows are cleared, because a node selected in the graph window alone is enough
        // for the button to succeed.
        s.camera()->unselect_all();
        s.graph_window()->unselect_all();
        c.select();
        const size_t asked = s.alerts.inq_questions().size();
        e->set_view_node_button_pressed();
        // Exactly one new alert is expected per press. ASSERT stops here if none came, as back()
        // on an empty list is undefined.
        ASSERT_EQ(s.alerts.inq_questions().size(), asked + 1) << c.what;
        EXPECT_EQ(s.alerts.inq_questions().back().message, KRVString(c.alert)) << c.what;
        EXPECT_EQ(e->inq_view_glyph()->inq_current_instance(), nullptr) << c.what;
        EXPECT_EQ(e->inq_view_node_instance(), nullptr) << c.what;
    }
}

TEST(View, TheViewNodeButtonViewsFromTheSelectedOrTheGraphSelectedNode) {
    PlainScene s;
    DWSceneEditor* e = s.editor();
    // A transform other than the identity is set on purpose: if the button wrongly counted the
    // node's own transform, the last check would see the shift by (5, 5).
    s.image->transform = translation(5, 5);
    // Nothing selected in the drawing window: the scene graph's selection
    // chooses the glyph.
    s.select_in_graph(s.image);
    s.camera()->unselect_all();
    s.select_in_graph(s.image);
    e->set_view_node_button_pressed();
    EXPECT_TRUE(s.alerts.inq_questions().empty());
    ASSERT_NE(e->inq_view_glyph()->inq_current_instance(), nullptr);
    EXPECT_EQ(e->inq_view_glyph()->inq_current_instance()->inq_glyph(), s.glyph_of(s.image));
    EXPECT_EQ(e->inq_view_node_name(), s.image->inq_name());
    // A view node that is not a fielding node adds no transform of its own.
    expect_matrix(e->inq_root_to_view_transform(1), Matrix44());
}

TEST(View, ANonAffineNodeOnThePathIsRenderedAndTheRestIsAppliedToTheImage) {
    ChainScene s;
    DWSceneEditor* e = s.editor();
    GlyphInstance to_c = s.instance_of({s.a, s.b, s.c});
    // The path runs root, a, b, c. The deepest non-affine node on it is b, so b is rendered in
    // place of the root and its own transform moves to the image side of the split.
    e->set_view_node_to_glyph(&to_c);
    EXPECT_FALSE(e->inq_view_affine());
    EXPECT_EQ(e->inq_render_node(), s.b);
    EXPECT_EQ(e->inq_render_glyph()->inq_render_node(), s.b);
    // c ends the path and is no fielding node: a x b.
    const Matrix44 whole = s.a->transform * s.b->transform;
    // With a as translation (10, 0) and b as scaling 2, the point (3, 4) becomes (6, 8) and then
    // (16, 8).
    expect_matrix(e->inq_root_to_view_transform(1), whole);
    expect_matrix(e->inq_root_to_render_transform(1), s.a->transform);
    expect_matrix(e->inq_render_to_view_transform(1), s.b->transform);
    // The split must lose nothing: the part above the rendered node times the part from it
    // downward equals the whole path, in that order.
    expect_matrix(e->inq_root_to_render_transform(1) * e->inq_render_to_view_transform(1), whole);

    // As a fielding node, c counts too.
    s.c->fielding = true;
    // Now c acts first: (3, 4) goes to (3, 9), then (6, 18), then (16, 18). The flag is changed
    // without choosing the view again, so the framed transforms must read it when asked.
    expect_matrix(e->inq_root_to_view_transform(1), whole * s.c->transform);
    expect_matrix(e->inq_render_to_view_transform(1), s.b->transform * s.c->transform);

    // Viewing from a (affine): the root is rendered, nothing is split.
    GlyphInstance to_a = s.instance_of({s.a});
    // b and c lie below a, off this path, so the non-affine b no longer has a say in what is
    // rendered.
    e->set_view_node_to_glyph(&to_a);
    EXPECT_TRUE(e->inq_view_affine());
    EXPECT_EQ(e->inq_render_node(), s.output);
    expect_matrix(e->inq_root_to_render_transform(1), Matrix44());
}

TEST(View, PathTransformsAreFlattened) {
    ChainScene s;
    Matrix44 deep;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            deep.elem(r, c) = r == c ? 1 : 0.5;
        }
    }
    // With these two zeros the bottom row is 0, 0, 0.5, 1, so points at z = 0 keep w at 1 and no
    // perspective enters through x or y.
    deep.elem(3, 0) = 0;
    deep.elem(3, 1) = 0;
    s.a->transform = deep;
    s.a->fielding = true;
    GlyphInstance to_a = s.instance_of({s.a});
    s.editor()->set_view_node_to_glyph(&to_a);
    const Matrix44 m = s.editor()->inq_root_to_view_transform(1);
    // These are the elements in the z row and z column that must come back as zero although 0.5
    // went in.
    for (auto [r, c] : {std::pair{0, 2}, {1, 2}, {2, 0}, {2, 3}, {3, 2}}) {
        EXPECT_EQ(m.elem(r, c), 0) << r << "," << c;
    }
    // Exact comparison is right here, as the values pass through unrounded. Element (2, 1) keeps
    // its 0.5, so flattening does not clear the entire z row.
    EXPECT_EQ(m.elem(2, 2), 1);
    EXPECT_EQ(m.elem(2, 1), 0.5);
    EXPECT_EQ(m.elem(0, 1), 0.5);
}

TEST(View, AViewTransformThatCannotBeInvertedGivesTheIdentityAndAMessage) {
    ChainScene s;
    // Scaling by zero has no inverse, and the fielding flag makes a's own transform count, so the
    // whole view transform becomes singular.
    s.a->transform = scaling(0);
    s.a->fielding = true;
    GlyphInstance to_a = s.instance_of({s.a});
    // Capture starts before the view is set because the inverse is worked out, and the message
    // printed, during that call. Google Test allows one stderr capture at a time, so this one is
    // read before the next begins.
    testing::internal::CaptureStderr();
    s.editor()->set_view_node_to_glyph(&to_a);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("DW failed to invert view transform\n"), std::string::npos);
    expect_matrix(s.editor()->inq_root_to_view_transform(), Matrix44());
    // The replay panel's transform goes on with the identity for the view.
    testing::internal::CaptureStderr();
    const Matrix44 replay = s.canvas->inq_render_view_transform(1);
    const std::string replay_err = testing::internal::GetCapturedStderr();
    EXPECT_NE(replay_err.find("DWCanvas failed to invert root_to_canvas transform\n"),
              std::string::npos);
    // With the identity standing in for the view, just the camera's pan and zoom are left.
    expect_matrix(replay, s.editor()->find_scene_to_camera_transform(1));
}

TEST(View, AViewNodeThatLeavesTheGraphFallsBackToTheCameraView) {
    ChainScene s;
    DWSceneEditor* e = s.editor();
    GlyphInstance to_c = s.instance_of({s.a, s.b, s.c});
    e->set_view_node_to_glyph(&to_c);
    ASSERT_NE(e->inq_view_node_instance(), nullptr);

    // Still in the graph but no longer reached from the root.
    s.disconnect_inputs(s.b);
    // The lost view node is noticed during the canvas update, so the checks must come after it.
    s.canvas->update();
    EXPECT_EQ(e->inq_view_glyph()->inq_current_instance(), nullptr);
    EXPECT_EQ(e->inq_view_node_instance(), nullptr);
    EXPECT_EQ(e->inq_render_node(), s.output);
    EXPECT_EQ(e->inq_view_node_name(), KRVString("Output"));

    // Deleted from the graph.
    GlyphInstance to_b = s.instance_of({s.a, s.b});
    // b is still fed into a, so it can serve as the second view node. After delete_node below, s.b
    // must not be used again.
    e->set_view_node_to_glyph(&to_b);
    ASSERT_NE(e->inq_view_node_instance(), nullptr);
    s.delete_node(s.b);
    s.canvas->update();
    EXPECT_EQ(e->inq_view_glyph()->inq_current_instance(), nullptr);
    EXPECT_EQ(e->inq_view_node_instance(), nullptr);
    EXPECT_EQ(e->inq_render_glyph()->inq_render_node(), s.output);
}

TEST(View, AViewNodeStillInTheGraphIsFoundAgainAfterARebuild) {
    ChainScene s;
    DWSceneEditor* e = s.editor();
    GlyphInstance to_c = s.instance_of({s.a, s.b, s.c});
    e->set_view_node_to_glyph(&to_c);
    auto* extra = add_dw_node<BoxSource>(s.graph);
    // Adding an input below c changes the graph without breaking the path to c, so the update has
    // to find the view node again instead of dropping it. glyph_of is asked afterwards, to compare
    // with the current glyph.
    connect(s.graph, extra, s.c);
    s.canvas->update();
    ASSERT_NE(e->inq_view_glyph()->inq_current_instance(), nullptr);
    EXPECT_EQ(e->inq_view_glyph()->inq_current_instance()->inq_glyph(), s.glyph_of(s.c));
}

TEST(View, TheCanvasScaleIsTheNominalCameraWidthOverTheVisibleWidth) {
    PlainScene s;
    struct Case {
        double x0;
        double y0;
        double zoom;
    };
    const Case cases[] = {{0, 0, 1}, {-400, -300, 2}, {25, 10, 0.5}};
    for (const Case& c : cases) {
        s.camera()->set_zoom(c.x0, c.y0, c.zoom, false);
        const double w = s.camera()->inq_visible_rect().inq_width();
        ASSERT_GT(w, 0);
        // The visible width in scene units is stretched to 720. If 360 canvas units are visible at
        // zoom 2, that is 180 scene units and a scale of 4.
        const double scale = 720 / (w / c.zoom);
        const Vector2 origin = s.camera()->inq_zoom_origin();
        // The origin is moved to zero first and the result scaled, so the scene point at the zoom
        // origin lands on the canvas's (0, 0).
        Matrix44 expected = scaling(scale) * translation(-origin.x, -origin.y);
        expect_matrix(s.canvas->inq_render_view_transform(1), expected);
        expect_matrix(s.editor()->find_scene_to_camera_transform(1), expected);
        expect_matrix(s.editor()->find_scene_to_canvas_view_transform(1), expected);
    }
}

TEST(View, TheCanvasRenderViewTransformFollowsTheViewNode) {
    DWScene s(false);
    s.disconnect_inputs(s.output);
    auto* fielding = add_dw_node<TestTransform>(s.graph);
    fielding->fielding = true;
    fielding->transform = translation(40, 0);
    connect(s.graph, fielding, s.output);
    s.open();
    const Matrix44 camera = s.editor()->find_scene_to_camera_transform(1);
    // The view's inverse is applied before the camera: the scene point (40, 0) lands where (0, 0)
    // would in the plain camera view.
    expect_matrix(s.canvas->inq_render_view_transform(1), camera * translation(-40, 0));
}

TEST(View, ACanvasWithoutASceneEditorAnswersTheIdentity) {
    DWCanvas canvas;
    // The canvas is given a real size, so the identity comes from the absent editor and not from
    // an empty canvas.
    canvas.resized(Vector2(200, 100));
    expect_matrix(canvas.inq_render_view_transform(3), Matrix44());
}

TEST(View, ViewWatchersHearEveryViewChange) {
    PlainScene s;
    CountingWatcher watcher(s.editor());
    EXPECT_EQ(watcher.inq_scene_editor(), s.editor());
    s.editor()->set_render_mode(1);
    s.camera()->set_zoom(10, 10, 2, false);
    // One notice for the render mode and one for the zoom. The resize below is checked only for at
    // least one more, as it may change the view in several steps.
    EXPECT_EQ(watcher.changes, 2);
    s.canvas->resized(Vector2(640, 480));
    EXPECT_GE(watcher.changes, 3);
}

TEST(View, ClosingTheEditorDetachesItsViewWatchers) {
    // Declared outside the block so that it outlives the scene; a watcher without an editor is
    // allowed and is replaced inside.
    auto watcher = std::make_unique<CountingWatcher>(nullptr);
    {
        PlainScene s;
        auto* early = new CountingWatcher(s.editor());
        watcher = std::make_unique<CountingWatcher>(s.editor());
        delete early;  // a watcher that goes first leaves the list
        EXPECT_EQ(s.editor()->inq_view_watcher_count(), 1);
    }
    // The closing editor tells its watcher once and clears the watcher's pointer, which is what
    // lets the watcher be destroyed later.
    EXPECT_EQ(watcher->closings, 1);
    EXPECT_EQ(watcher->inq_scene_editor(), nullptr);
    // Destroying it now must not reach the freed editor (sanitizer builds
    // report it).
    watcher.reset();
}
