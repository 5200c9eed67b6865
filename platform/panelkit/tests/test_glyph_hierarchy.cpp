// Glyphs under a glyph canvas: bounds through transforms, drawing, picking,
// instances, watchers, selection and the camera's toolkits.

#include <gtest/gtest.h>

#include <memory>

#include "platform/panelkit/BasicGlyphToolkit.h"
#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GlyphCanvas.h"
#include "platform/panelkit/GlyphGroup.h"
#include "platform/panelkit/GlyphInstance.h"
#include "platform/panelkit/GlyphInstanceWatcher.h"
#include "platform/panelkit/GlyphWatcher.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/panelkit/SelectGlyphTool.h"
#include "platform/panelkit/Traversal.h"

namespace {

// A point-like glyph: picks by squared distance to its centre, or answers a
// fixed value when told to.
class DotGlyph : public Glyph {
  public:
    // Builds a square of side 2 * half around the centre. A centre of (5, 5) with half 1 gives
    // bounds of (4, 4) to (6, 6).
    explicit DotGlyph(const Vector2& centre, double half = 2) : m_centre(centre), m_half(half) {
        // A virtual call made inside a constructor runs this class's own version, so a subclass
        // override of set_bounds would not be used here.
        set_bounds();
    }
    void set_bounds() override {
        m_bounds =
            BoundingBox(m_centre - Vector2(m_half, m_half), m_centre + Vector2(m_half, m_half));
    }
    // The answer is a squared distance in the glyph's own space, or -1 to stay out of the pick. A
    // dot stays out when it is told to refuse, when a cyclic pick has already had it, or when it
    // has a filter that differs from the type asked for. A filter of 0 accepts every type.
    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override {
        if (refuse || (cyclic && inq_picked_in_cycle()) || (filter && type != filter)) {
            return -1;
        }
        return p.distance2_to(m_centre);
    }
    void do_draw_self(GraphicCanvasPainter_PBC* painter) override {
        // The counter lets a test tell a dot that was skipped from one that was drawn, without
        // looking at the painter.
        ++draws;
        painter->rectfill(m_bounds.inq_rectangle());
    }
    // Only records where the centre would land; the dot itself stays put until transform is
    // called.
    void will_drag(const Matrix44& m) override { dragged_to = m * m_centre; }
    void transform(const Matrix44* m) override {
        if (m) {
            // The redraw request has to come before the centre changes, so that the old place is
            // marked while the bounds still describe it. The resize request comes after, so that
            // bounds are worked out from the new centre. Swapping them would leave the old image
            // unpainted.
            need_redraw();
            m_centre = *m * m_centre;
            need_resize();
        }
    }
    const Vector2& centre() const { return m_centre; }
    bool refuse = false;
    // Compared with the type passed to a pick; 0 means no filtering.
    unsigned filter = 0;
    int draws = 0;
    Vector2 dragged_to;

  private:
    Vector2 m_centre;
    double m_half;
};

class ScaledGroup : public GlyphGroup {
  public:
    // The matrix scales first and then moves, so p becomes scale * p + move. With scale 2 and move
    // (10, 0), the point (5, 5) lands on (20, 10).
    explicit ScaledGroup(double scale, const Vector2& move = Vector2()) {
        Matrix33 m(scale, 0, move.x, 0, scale, move.y, 0, 0, 1);
        m_transform = Matrix44(m);
    }
    // Tells callers that inq_transform has a matrix to apply between the subs' space and the
    // parent's.
    bool inq_has_transform() const override { return true; }
    Matrix44 inq_transform() const override { return m_transform; }

  private:
    Matrix44 m_transform;
};

// Gives each test a fresh 400 by 400 canvas with a known pick radius. Tests create glyphs with
// new, hand them to a group through add_sub and do not delete them themselves.
class GlyphTest : public ::testing::Test {
  protected:
    void SetUp() override {
        canvas.resized(Vector2(400, 400));
        canvas.set_pick_radius(10);  // 100 squared canvas units at zoom 1
    }
    // The group directly below the camera, where tests hang their glyphs.
    GlyphGroup* content() { return canvas.inq_camera()->inq_content(); }

    GlyphCanvas canvas;
};

TEST_F(GlyphTest, PickReturnsTheNearestPickableGlyphAndHonoursMinusOne) {
    auto* far = new DotGlyph(Vector2(106, 100));
    auto* near = new DotGlyph(Vector2(102, 100));
    auto* refusing = new DotGlyph(Vector2(100, 100));
    refusing->refuse = true;
    content()->add_sub(far);
    content()->add_sub(near);
    content()->add_sub(refusing);
    // The squared distances are 36 for far and 4 for near. The refusing dot sits exactly on the
    // point and would win with 0, but its -1 must count as no hit rather than as the smallest
    // value.
    double d = 0;
    std::unique_ptr<GlyphInstance> hit = canvas.pick(Vector2(100, 100), 0, false, &d);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->inq_glyph(), near);
    EXPECT_DOUBLE_EQ(d, 4);
    // The path runs camera -> content -> glyph.
    EXPECT_EQ(hit->inq_root(), canvas.inq_camera());
    // Steps are counted below the root: one to the content and one to the dot. Step 0 is therefore
    // the content, not the camera.
    EXPECT_EQ(hit->inq_num_steps(), 2);
    EXPECT_EQ(hit->inq_step_glyph(0), content());
    // Outside the pick distance nothing is picked.
    EXPECT_FALSE(canvas.pick(Vector2(200, 200), 0, false));
    // The filter type reaches the glyphs.
    near->filter = 103;
    // With type 0 the filtered near dot refuses and far wins. With type 103 both answer, because
    // far has no filter, and near wins again with 4 against 36.
    EXPECT_EQ(canvas.pick(Vector2(100, 100), 0, false)->inq_glyph(), far);
    EXPECT_EQ(canvas.pick(Vector2(100, 100), 103, false)->inq_glyph(), near);
}

TEST_F(GlyphTest, DistancesUnderTransformsCompareInCanvasUnits) {
    // Under a scale of 4, a glyph 1 unit away is 4 canvas units away.
    auto* group = new ScaledGroup(4);
    // In canvas units this dot is at (104, 100), 4 units from the pick point, which is 16 squared.
    // Its own raw answer is 1, so comparing raw answers would wrongly put it ahead of the plain
    // dot's 9.
    auto* small = new DotGlyph(Vector2(26, 25));
    group->add_sub(small);
    auto* plain = new DotGlyph(Vector2(103, 100));
    content()->add_sub(group);
    content()->add_sub(plain);
    double d = 0;
    std::unique_ptr<GlyphInstance> hit = canvas.pick(Vector2(100, 100), 0, false, &d);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->inq_glyph(), plain);
    EXPECT_DOUBLE_EQ(d, 9);
    // With the plain dot out of the way the scaled one is picked, and the distance comes back in
    // canvas units as 16, not as its own 1.
    plain->refuse = true;
    hit = canvas.pick(Vector2(100, 100), 0, false, &d);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->inq_glyph(), small);
    EXPECT_DOUBLE_EQ(d, 16);
    // The squared pick radius of 100 is carried into the glyph's space by dividing by the scale
    // squared: 100 / 16 = 6.25.
    EXPECT_DOUBLE_EQ(hit->inq_selection_distance2(), 100.0 / 16);
    EXPECT_EQ(hit->transform_root_to_glyph(Vector2(100, 100)), Vector2(25, 25));
}

TEST_F(GlyphTest, GroupBoundsFollowTheirSubsThroughTransforms) {
    auto* group = new ScaledGroup(2, Vector2(10, 0));
    auto* dot = new DotGlyph(Vector2(5, 5), 1);
    group->add_sub(dot);
    content()->add_sub(group);
    // The group's bounds are worked out first and then passed upwards, which is why the content
    // ends up with the same box. The dot covers 4 to 6 on both axes; doubling and moving by 10 in
    // x gives 18 to 22 by 8 to 12.
    group->set_bounds();
    group->propogate(false);
    EXPECT_EQ(group->inq_bounds(), BoundingBox(Vector2(18, 8), Vector2(22, 12)));
    EXPECT_EQ(content()->inq_bounds(), group->inq_bounds());
    // Moving the dot and asking for a resize brings every level up to date
    // and repaints both places on the canvas.
    canvas.clear_pending_redraw();
    Matrix44 move;
    move.set_translation(Vector2(10, 0));
    // The dot's centre goes from (5, 5) to (15, 5) in group space, so its canvas x range becomes
    // 38 to 42. The redraw area joins the old 18 to 22 with the new 38 to 42.
    dot->transform(&move);
    EXPECT_EQ(content()->inq_bounds(), BoundingBox(Vector2(38, 8), Vector2(42, 12)));
    EXPECT_EQ(canvas.inq_redraw_area(), BoundingBox(Vector2(18, 8), Vector2(42, 12)));
}

TEST_F(GlyphTest, DrawingWalksTheHierarchyUnderTransformsAndSkipsWhatIsOutOfView) {
    auto* group = new ScaledGroup(2);
    auto* inside = new DotGlyph(Vector2(10, 10), 1);
    // Under the scale of 2 this dot lies around (2000, 2000), far outside the 400 by 400 canvas.
    auto* outside = new DotGlyph(Vector2(1000, 1000), 1);
    group->add_sub(inside);
    group->add_sub(outside);
    content()->add_sub(group);
    group->set_bounds();
    group->propogate(false);
    RecordingPainter painter;
    canvas.display(painter, canvas.inq_area());
    EXPECT_EQ(inside->draws, 1);
    EXPECT_EQ(outside->draws, 0);
    // The dot's fill is the last item recorded. Its own box of 9 to 11 comes out doubled, as 18 to
    // 22.
    const auto* fill = &painter.inq_items().back();
    EXPECT_EQ(fill->bounds, BoundingBox(Vector2(18, 18), Vector2(22, 22)));
}

// Counts the two kinds of notice separately, so a test can tell a change from a deletion.
class CountingWatcher : public GlyphWatcher {
  public:
    void glyph_changed(Glyph*) override { ++changes; }
    void glyph_deleted(Glyph*) override { ++deletions; }
    int changes = 0;
    int deletions = 0;
};

// Counts the changes reported for a whole path, whichever glyph on it caused them.
class CountingInstanceWatcher : public GlyphInstanceWatcher {
  public:
    using GlyphInstanceWatcher::GlyphInstanceWatcher;
    void instance_changed(GlyphInstance*) override { ++changes; }
    int changes = 0;
};

TEST_F(GlyphTest, WatchersHearChangesAndDeletions) {
    auto* group = new GlyphGroup();
    auto* dot = new DotGlyph(Vector2(0, 0));
    group->add_sub(dot);
    content()->add_sub(group);
    CountingWatcher watcher;
    dot->add_watcher(&watcher);
    dot->signal_watchers();
    EXPECT_EQ(watcher.changes, 1);

    // A path is built from the root down. Each push_edge names the glyph the path has reached so
    // far and the index of the sub to step to, so the order of these calls matters.
    GlyphInstance instance(canvas.inq_camera());
    instance.push_edge(canvas.inq_camera(), 0);
    instance.push_edge(content(), 0);
    instance.push_edge(group, 0);
    ASSERT_EQ(instance.inq_glyph(), dot);
    CountingInstanceWatcher path_watcher(instance);
    group->signal_watchers();  // a glyph on the path
    dot->signal_watchers();
    EXPECT_EQ(path_watcher.changes, 2);
    // Camera watchers hear about view changes.
    CountingWatcher camera_watcher;
    canvas.inq_camera()->add_watcher(&camera_watcher);
    canvas.set_zoom_xy(5, 5);
    EXPECT_EQ(camera_watcher.changes, 1);
    // The watcher is a local that dies before the fixture's canvas does, so it is taken off while
    // both still exist.
    canvas.inq_camera()->remove_watcher(&camera_watcher);

    // Deleting the group takes the dot with it: the dot's watcher hears one deletion, and the path
    // watcher stops watching because its path no longer exists.
    content()->remove_sub(group, true);
    EXPECT_EQ(watcher.deletions, 1);
    EXPECT_FALSE(path_watcher.inq_is_watching());
}

TEST_F(GlyphTest, InstancesDropLeadingStepsAndWalkInDrawingOrder) {
    auto* a = new GlyphGroup();
    auto* b = new DotGlyph(Vector2(0, 0));
    auto* c = new DotGlyph(Vector2(1, 1));
    a->add_sub(b);
    content()->add_sub(a);
    content()->add_sub(c);
    // A second argument of 1 walks all levels, while 0 below stays with the root's direct subs.
    // The walk visits a parent before its subs and siblings in the order they were added, giving
    // content, a, b, c.
    Traversal all(*canvas.inq_camera()->inq_main_instance(), 1);
    std::vector<Glyph*> order;
    while (GlyphInstance* i = all.next()) {
        order.push_back(i->inq_glyph());
    }
    EXPECT_EQ(order, (std::vector<Glyph*>{content(), a, b, c}));
    Traversal direct(*canvas.inq_camera()->inq_main_instance(), 0);
    // The content has two subs of its own, so a count of 1 shows that the walk stopped after the
    // camera's single direct sub.
    EXPECT_EQ(direct.inq_count(), 1);

    GlyphInstance deep(canvas.inq_camera());
    deep.push_edge(canvas.inq_camera(), 0);
    deep.push_edge(content(), 0);
    deep.push_edge(a, 0);
    // The full path is camera, content, a, b. Dropping two steps makes a the root and leaves the
    // one step from a to b.
    GlyphInstance below = deep.without_first_steps(2);
    EXPECT_EQ(below.inq_root(), a);
    EXPECT_EQ(below.inq_glyph(), b);
    EXPECT_EQ(below.inq_num_steps(), 1);
    EXPECT_TRUE(below.inq_is_valid());
    // The path has reached b, which has no subs, so index 3 leads nowhere and the step is refused.
    EXPECT_FALSE(deep.push_edge(b, 3));
}

TEST_F(GlyphTest, SelectionListKeepsOneCopyPerInstanceAndForgetsDeletedGlyphs) {
    auto* dot = new DotGlyph(Vector2(0, 0));
    content()->add_sub(dot);
    GlyphInstance instance(canvas.inq_camera());
    instance.push_edge(canvas.inq_camera(), 0);
    instance.push_edge(content(), 0);
    EXPECT_TRUE(instance.select(1));
    // Selecting the same path again succeeds but adds no second entry.
    EXPECT_TRUE(instance.select(1));
    EXPECT_EQ(instance.inq_selection_list().size(), 1u);
    EXPECT_TRUE(dot->is_selected());
    instance.unselect();
    EXPECT_TRUE(instance.inq_selection_list().empty());
    EXPECT_FALSE(dot->is_selected());
    // The dot is selected again so that its deletion happens while the list still has an entry for
    // it. An entry that stayed behind would refer to a deleted glyph.
    instance.select(1);
    content()->remove_sub(dot, true);
    EXPECT_TRUE(canvas.inq_camera()->inq_selection_list().empty());
}

class EditableGlyph : public DotGlyph {
  public:
    using DotGlyph::DotGlyph;
    // The same toolkit is returned for any camera and instance. The glyph does not own it; the
    // test keeps it as a local.
    GlyphToolkit* inq_sub_editor_toolkit(CameraGlyph*, GlyphInstance*) override { return inner; }
    GlyphToolkit* inner = nullptr;
};

TEST_F(GlyphTest, CameraToolkitStackDecidesWhereEventsGo) {
    CameraGlyph* camera = canvas.inq_camera();
    BasicGlyphToolkit master(camera);
    master.set_default_tool(SelectGlyphTool::kId);
    camera->set_master_toolkit(&master);
    EXPECT_EQ(canvas.inq_toolkit(), &master);
    EXPECT_EQ(master.inq_current_tool_id(), SelectGlyphTool::kId);

    auto* editable = new EditableGlyph(Vector2(50, 50));
    BasicGlyphToolkit inner(camera);
    inner.set_default_tool(SelectGlyphTool::kId);
    editable->inner = &inner;
    content()->add_sub(editable);
    EXPECT_FALSE(master.command_edit_selected(1));  // nothing selected
    canvas.pick(Vector2(50, 50), 0, false)->select(1);
    // The selected glyph is asked for its sub editor toolkit, which then becomes the camera's
    // current one. The canvas reports the same toolkit, so its events follow the change, and
    // command_unedit steps back to the master.
    EXPECT_TRUE(master.command_edit_selected(1));
    EXPECT_EQ(camera->inq_current_toolkit(), &inner);
    EXPECT_EQ(canvas.inq_toolkit(), &inner);
    EXPECT_TRUE(inner.command_unedit(1));
    EXPECT_EQ(canvas.inq_toolkit(), &master);
    // Pushed directly this time, to show that command_edit_master returns to the master by itself.
    // After that there is nothing left to step out of, so command_unedit answers false.
    camera->push_toolkit(&inner, 0);
    master.command_edit_master(0);
    EXPECT_EQ(camera->inq_current_toolkit(), &master);
    EXPECT_FALSE(master.command_unedit(0));
}

TEST_F(GlyphTest, ZoomingTheCameraIsZoomingTheCanvas) {
    CameraGlyph* camera = canvas.inq_camera();
    KRVRectangle visible = camera->inq_visible_rect();
    double z = std::min(visible.inq_width(), visible.inq_height()) / 950.4;
    // At zoom z the view spans width / z units, so starting half of that below zero puts the
    // origin in the middle. With a width of 400 and z of 0.5 the view would run from -400 to 400.
    // This relies on the visible rectangle being measured at zoom 1.
    camera->set_zoom(-visible.inq_width() / (2 * z), -visible.inq_height() / (2 * z), z, false);
    EXPECT_EQ(canvas.inq_area().inq_centre(), Vector2(0, 0));
    EXPECT_DOUBLE_EQ(camera->inq_zoom(), z);
    camera->set_zoom(0, 0, 1, true);
    // Unzooming needs an earlier view on the stack, and clearing it leaves none.
    camera->clear_zoom_stack();
    EXPECT_FALSE(camera->unzoom());
}

}  // namespace

namespace {

// The toolkit is a local that lives on after the canvas is reset, the reverse of the order in the
// other toolkit test. It must have dropped its pointers by then, or they would refer to freed
// objects.
TEST(GlyphLifetime, ToolkitOutlivingItsCanvasForgetsTheCamera) {
    auto canvas = std::make_unique<GlyphCanvas>();
    BasicGlyphToolkit toolkit(canvas->inq_camera());
    canvas->inq_camera()->set_master_toolkit(&toolkit);
    // An active tool makes the test cover a toolkit in use, not just one that was constructed.
    toolkit.activate_tool(SelectGlyphTool::kId);
    canvas.reset();
    EXPECT_EQ(toolkit.inq_camera(), nullptr);
    EXPECT_EQ(toolkit.inq_canvas(), nullptr);
    EXPECT_FALSE(toolkit.command_edit_master(0));
}

}  // namespace
