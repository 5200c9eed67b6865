// The on-screen node editors: their registration, the live and recorded
// writes of the axis-move, scale and rotate editors driven through their
// glyphs and the transform tool, the undo history they leave, their
// refresh from the sheet, and who owns editors and glyphs.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "compositor/affine/CNodeEWTranslate.h"
#include "compositor/affine/CNodeHorFlip.h"
#include "compositor/affine/CNodeNSTranslate.h"
#include "compositor/affine/CNodeRotate.h"
#include "compositor/affine/CNodeScale.h"
#include "compositor/affine/CNodeXScale.h"
#include "compositor/affine/CNodeXYScale.h"
#include "compositor/affine/CNodeYScale.h"
#include "drawwindow/DWAxisTranslateEditGlyph.h"
#include "drawwindow/DWAxisTranslateNodeEditor.h"
#include "drawwindow/DWNodeEditorColumnWatcher.h"
#include "drawwindow/DWRotateEditGlyph.h"
#include "drawwindow/DWRotateNodeEditor.h"
#include "drawwindow/DWScaleEditGlyph.h"
#include "drawwindow/DWScaleNodeEditor.h"
#include "drawwindow/DWToolkit.h"
#include "drawwindow/DWTransformTool.h"
#include "drawwindow/DWUIDLLInitialiser.h"
#include "drawwindow/DWUIFactory.h"
#include "drawwindow/tests/DWEditTestSupport.h"
#include "drawwindow/tests/DWTestSupport.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/panelkit/KRVCreateCursor.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/RecordingPainter.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/ui/DisplayXSheet.h"

namespace {

// Written out to the full precision of a double, because the snap cases compare exactly: a snapped
// half turn must equal this value and a snapped quarter turn must equal half of it.
constexpr double kPiNodeEditors = 3.141592653589793;

// A scene whose output shows node N over a 100 x 100 image source.
template <class N>
using EditScene = EditedScene<N>;

// The rotate tests compare in degrees: 0.5 radians comes out as 28.64788975654116, the figure they
// add to the starting angle.
double degrees_node_editors(double radians) {
    return radians * 180 / kPiNodeEditors;
}

// The modifiers go through unchanged. The tests below pass 8 for Alt; the default of 0 means that
// no key is held.
KRVMouseEvent mouse(KRVMouseEvent::Kind kind, const Vector2& p, int modifiers = 0) {
    return KRVMouseEvent(kind, p, modifiers);
}

// A glyph transform tool on the scene's camera, its target the node's
// glyph (selected first).
template <class N>
struct ToolRig {
    // The glyph must be selected before do_tool_selected runs, so that the tool has a selection to
    // take its target from. With rotate true the tool turns its target, with false it scales it.
    ToolRig(EditScene<N>& scene, bool rotate) : toolkit(scene.s.camera()) {
        GlyphInstance instance = scene.instance();
        instance.select(1);
        tool = std::make_unique<DWTransformTool>(&toolkit, rotate);
        tool->do_tool_selected();
    }
    // The glyph's centre in canvas units.
    Vector2 centre() const { return tool->inq_centre(); }

    // Leaves the tool ready to act on the next move. Both events carry the same point, so the
    // preparing move adds no travel to the drag.
    void press(const Vector2& p, int modifiers = 0) {
        KRVMouseEvent e = mouse(KRVMouseEvent::MouseDown, p, modifiers);
        tool->do_mouse_down(&e);
        // The first move only prepares the drag.
        KRVMouseEvent first = mouse(KRVMouseEvent::MouseDragged, p, modifiers);
        tool->do_mouse_dragged(&first);
    }
    void move(const Vector2& p, int modifiers = 0) {
        KRVMouseEvent e = mouse(KRVMouseEvent::MouseDragged, p, modifiers);
        tool->do_mouse_dragged(&e);
    }
    void release(const Vector2& p, int modifiers = 0) {
        KRVMouseEvent e = mouse(KRVMouseEvent::MouseUp, p, modifiers);
        tool->do_mouse_up(&e);
    }

    // Declared before the tool, so it is built first and destroyed last; the tool is given its
    // address.
    DWToolkit toolkit;
    std::unique_ptr<DWTransformTool> tool;
};

// The angle is in radians from the positive x axis, so radius 100 at angle 0 is centre + (100, 0).
// Moving from angle 0 to angle a on one circle is a turn of exactly a.
Vector2 polar_node_editors(const Vector2& centre, double radius, double angle) {
    return centre + Vector2(radius * std::cos(angle), radius * std::sin(angle));
}

}  // namespace

// --- Registration ---

TEST(NodeEditorRegistration, TwoInitialisersRegisterEachCreatorOnceInOrder) {
    // The helper registers the editors first and the second initialiser then repeats the
    // registration. The creator count of 1 for each name shows that the repeat added nothing.
    register_dw_editors();
    DWUIDLLInitialiser second;
    int count = 0;
    const char* const* names = DWUIDLLInitialiser::inq_editor_class_names(&count);
    const std::vector<std::string> expected = {
        "CNodeTransform", "CNodeShearTransform", "CNodeScale",       "CNodeXScale",
        "CNodeYScale",    "CNodeXYScale",        "CNodeEWTranslate", "CNodeNSTranslate",
        "CNodeRotate",    "CNodeCamera",         "CNodeTranslate"};
    // Must stop the test on a mismatch, because the loop indexes both lists by count and could run
    // past the end of the shorter one.
    ASSERT_EQ(count, static_cast<int>(expected.size()));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(names[i], expected[i]);
        EXPECT_EQ(DWUIFactory::inq_creator_count(KRVString(names[i])), 1) << names[i];
    }
}

TEST(NodeEditorRegistration, EachEditableNodeGetsItsKindOfGlyph) {
    struct Case {
        const char* what;
        // A callable and not a pointer, so that the glyph is looked up inside the loop, where a
        // failure is traced to its case.
        std::function<Glyph*()> glyph;
        int dg_type;
        bool transformation;
    };
    EditScene<CNodeRotate> rotate;
    EditScene<CNodeScale> scale;
    EditScene<CNodeXYScale> xy;
    EditScene<CNodeEWTranslate> ew;
    EditScene<CNodeNSTranslate> ns;
    EditScene<CNodeHorFlip> flip;
    // Type 101 goes with the glyphs that cast to DWTransformationGlyph, type 100 with the move and
    // flip glyphs that do not. The number and the cast are checked separately, so neither can
    // drift from the other.
    const Case cases[] = {
        {"rotate", [&] { return rotate.glyph(); }, 101, true},
        {"scale", [&] { return scale.glyph(); }, 101, true},
        {"xy scale", [&] { return xy.glyph(); }, 101, true},
        {"east-west", [&] { return ew.glyph(); }, 100, false},
        {"north-south", [&] { return ns.glyph(); }, 100, false},
        {"horizontal flip", [&] { return flip.glyph(); }, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Glyph* glyph = c.glyph();
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->inq_DG_type(), c.dg_type);
        EXPECT_EQ(dynamic_cast<DWTransformationGlyph*>(glyph) != nullptr, c.transformation);
    }
    EXPECT_NE(dynamic_cast<DWAxisTranslateEditGlyph*>(ew.glyph()), nullptr);
    // Both scale nodes share one glyph class. Only this flag tells the glyph with separate x and y
    // factors from the uniform one.
    EXPECT_TRUE(dynamic_cast<DWScaleEditGlyph*>(xy.glyph())->inq_scale_independant());
    EXPECT_FALSE(dynamic_cast<DWScaleEditGlyph*>(scale.glyph())->inq_scale_independant());
    // A flip has no editor: its glyph is the plain compositor glyph.
    EXPECT_EQ(typeid(*flip.glyph()), typeid(DWCompositorGlyph));
    // The flip is not among the registered names, so the factory answers null for it.
    EXPECT_EQ(
        DWUIFactory::create_node_editor(KRVString("CNodeHorFlip"), flip.s.frames(), flip.node),
        nullptr);
}

// Covers the fallback when an editor cannot be made: make returns null, the node is shown with a
// plain compositor glyph, and a complete drag on that glyph leaves no undo step.
TEST(NodeEditorRegistration, ANodeMissingItsTrackGetsNoEditorAndDragsWriteNothing) {
    register_dw_editors();
    DWScene s(false);
    // The graph is wired by hand, source to node to output, so that the track can be taken out
    // before open() builds the glyphs.
    auto* node = add_dw_node<CNodeRotate>(s.graph);
    auto* source = add_dw_node<BoxSource>(s.graph);
    connect(s.graph, source, node);
    connect(s.graph, node, s.output);
    // A damaged scene: the angle track is gone.
    SubColumn* angle = node->inq_angle_subcolumn();
    ASSERT_NE(angle, nullptr);
    // The column hands back the detached track and the test deletes it, so the angle pointer must
    // not be used after this line.
    delete node->inq_column()->remove_sub_column(angle);
    ASSERT_EQ(node->inq_angle_subcolumn(), nullptr);
    s.open();

    EXPECT_EQ(DWRotateNodeEditor::make(s.frames(), node), nullptr);
    Glyph* glyph = s.frames()->lookup_node(node);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(typeid(*glyph), typeid(DWCompositorGlyph));
    GlyphInstance instance = s.instance_of({node});
    // The three calls follow the order of a real drag: prepare, move, finish. Each has to cope
    // with a glyph that has no editor behind it.
    instance.prepare_for_drag();
    Matrix33 turn;
    turn.set_rotation(0.5);
    instance.drag(Matrix44(turn));
    instance.finished_drag(Matrix44(turn));
    KRVString label;
    EXPECT_FALSE(s.ui->can_undo(&label));
}

// --- Live and recorded writes ---

TEST(RotateEditor, DragWritesLiveAndReleaseRecordsOneRotateStep) {
    EditScene<CNodeRotate> e;
    // Read before the rig exists, since every later expectation is relative to the angle that the
    // scene starts with.
    const double before = degrees_node_editors(e.node->inq_angle(1));
    const KRVString history_before = e.undo_label();
    ToolRig<CNodeRotate> rig(e, true);
    ASSERT_EQ(rig.tool->inq_target_glyph(), e.glyph());
    const Vector2 c = rig.centre();

    rig.press(polar_node_editors(c, 100, 0));
    // Each move is measured from the press and not added to the move before it. At 0.3 the node
    // must read before + 0.3, where adding up the moves would give before + 0.4.
    for (double a : {0.1, 0.3, 0.5}) {
        rig.move(polar_node_editors(c, 100, a));
        EXPECT_NEAR(degrees_node_editors(e.node->inq_angle(1)), before + degrees_node_editors(a),
                    1e-9)
            << a;
        // The live writes change the node but must not touch the history; only the release may add
        // a step.
        EXPECT_EQ(e.undo_label(), history_before) << a;
    }
    rig.release(polar_node_editors(c, 100, 0.5));
    EXPECT_NEAR(degrees_node_editors(e.node->inq_angle(1)), before + 28.64788975654116, 1e-9);
    EXPECT_EQ(e.undo_label(), KRVString("Rotate"));

    e.s.ui->undo();
    EXPECT_NEAR(degrees_node_editors(e.node->inq_angle(1)), before, 1e-12);
    // Exactly one step: the history is as it was before the drag.
    EXPECT_EQ(e.undo_label(), history_before);
}

// Built with false, the scene has no key at the edited frame, so the drag has to create one as
// well as set the angle.
TEST(RotateEditor, AFrameWithoutAKeyGetsOneInTheSameStep) {
    EditScene<CNodeRotate> e(false);
    const double before = degrees_node_editors(e.node->inq_angle(1));
    ToolRig<CNodeRotate> rig(e, true);
    const Vector2 c = rig.centre();
    rig.press(polar_node_editors(c, 100, 0));
    rig.move(polar_node_editors(c, 100, 0.25));
    rig.move(polar_node_editors(c, 100, 0.5));
    rig.release(polar_node_editors(c, 100, 0.5));
    EXPECT_NEAR(degrees_node_editors(e.node->inq_angle(1)), before + 28.64788975654116, 1e-9);
    EXPECT_EQ(e.undo_label(), KRVString("Rotate"));
    // One undo has to empty the history. If the new key had been recorded as a step of its own,
    // its label would still show here.
    e.s.ui->undo();
    EXPECT_NEAR(degrees_node_editors(e.node->inq_angle(1)), before, 1e-12);
    EXPECT_EQ(e.undo_label(), KRVString("<none>"));
}

TEST(RotateEditor, ADragEndingWhereItBeganRecordsNothing) {
    EditScene<CNodeRotate> e;
    const double before = e.node->inq_angle(1);
    const KRVString history_before = e.undo_label();
    ToolRig<CNodeRotate> rig(e, true);
    const Vector2 c = rig.centre();
    rig.press(polar_node_editors(c, 100, 0));
    rig.move(polar_node_editors(c, 100, 1.0));
    // Proves that the drag did write live. The equality after the release then means that the
    // value was put back, not that nothing ever happened.
    EXPECT_NE(e.node->inq_angle(1), before);
    // The release is at the press point again, so the total turn is 0 even though the drag went
    // through 1 radian on the way.
    rig.release(polar_node_editors(c, 100, 0));
    EXPECT_DOUBLE_EQ(e.node->inq_angle(1), before);
    EXPECT_EQ(e.undo_label(), history_before);
}

TEST(RotateEditor, APointPickedAtTheOriginWritesNothing) {
    EditScene<CNodeRotate> e;
    auto* glyph = dynamic_cast<DWRotateEditGlyph*>(e.glyph());
    ASSERT_NE(glyph, nullptr);
    const double before = e.node->inq_angle(1);
    // Called for its effect on the glyph and not for its result: it gives the glyph the picked
    // point that the following drag works from.
    glyph->get_selection_distance(Vector2(0, 0), 0, false);
    // The move takes the picked point from (0, 0) to (30, 40). The origin has no direction of its
    // own, so there is no starting angle to measure a turn from, and the glyph must leave the node
    // as it is.
    glyph->dw_glyph_will_drag(translation(30, 40));
    const Matrix44 m = translation(30, 40);
    glyph->dw_glyph_transform(&m);
    EXPECT_DOUBLE_EQ(e.node->inq_angle(1), before);
    // A value that is not finite would show that the undefined direction had leaked into the
    // glyph's own state.
    EXPECT_TRUE(std::isfinite(glyph->inq_angle()));
    EXPECT_EQ(e.undo_label(), KRVString("<none>"));
}

TEST(AxisMoveEditor, ADiagonalDragChangesOnlyTheAxisValueInOneMoveStep) {
    struct Case {
        bool east_west;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.east_west ? "east-west" : "north-south");
        // The two scenes are different template types, so each has its own holder and only one is
        // filled per case. The holders live outside the branches because node, s and instance
        // refer into the scene until the end of the loop body.
        std::unique_ptr<EditScene<CNodeEWTranslate>> ew;
        std::unique_ptr<EditScene<CNodeNSTranslate>> ns;
        CNodeTranslate* node = nullptr;
        DWScene* s = nullptr;
        GlyphInstance instance;
        if (c.east_west) {
            ew = std::make_unique<EditScene<CNodeEWTranslate>>();
            node = ew->node;
            s = &ew->s;
            instance = ew->instance();
        } else {
            ns = std::make_unique<EditScene<CNodeNSTranslate>>();
            node = ns->node;
            s = &ns->s;
            instance = ns->instance();
        }
        auto* glyph = dynamic_cast<DWAxisTranslateEditGlyph*>(instance.inq_glyph());
        ASSERT_NE(glyph, nullptr);
        const Vector2 before = node->inq_translation(1);
        // The drag in the glyph's own space: 30 across, 40 up.
        const Matrix44 to_canvas = instance.inq_transform();
        const Matrix44 local = translation(30, 40);
        // Restates the local move in canvas units. Undoing the instance transform gives
        // to_canvas.inverse() * canvas_drag * to_canvas = local, so the glyph sees (30, 40)
        // whatever scale or offset the canvas has.
        const Matrix44 canvas_drag = to_canvas * local * to_canvas.inverse();
        instance.prepare_for_drag();
        instance.drag(canvas_drag);
        const Vector2 live = node->inq_translation(1);
        // The drag has a part along each axis, so a result of 30 and 0, or 0 and 40, shows that
        // the part across the editor's axis was dropped.
        EXPECT_NEAR(live.x - before.x, c.east_west ? 30 : 0, 1e-9);
        EXPECT_NEAR(live.y - before.y, c.east_west ? 0 : 40, 1e-9);
        KRVString label;
        EXPECT_FALSE(s->ui->can_undo(&label));
        instance.finished_drag(canvas_drag);
        const Vector2 after = node->inq_translation(1);
        EXPECT_NEAR(after.x - before.x, c.east_west ? 30 : 0, 1e-9);
        EXPECT_NEAR(after.y - before.y, c.east_west ? 0 : 40, 1e-9);
        // Cleared so that the text compared below can only come from this call to can_undo.
        label = KRVString();
        ASSERT_TRUE(s->ui->can_undo(&label));
        EXPECT_EQ(label, KRVString("Move"));
        s->ui->undo();
        EXPECT_NEAR(node->inq_translation(1).x, before.x, 1e-12);
        EXPECT_NEAR(node->inq_translation(1).y, before.y, 1e-12);
        label = KRVString();
        // Nothing may be left after one undo, so the live writes and the release together made a
        // single step.
        EXPECT_FALSE(s->ui->can_undo(&label));
    }
}

// The transform tool's scaling handed straight to a scale glyph: the
// glyph's drag with the tool's factors set.
template <class N>
void scale_by_tool(EditScene<N>& e, const Vector2& factors) {
    // On failure ASSERT_NE leaves only this helper, and the calling test goes on to its own
    // checks.
    auto* glyph = dynamic_cast<DWScaleEditGlyph*>(e.glyph());
    ASSERT_NE(glyph, nullptr);
    GlyphInstance instance = e.instance();
    // With type 1 the glyph takes its factors from set_transform_scale and not from the drag
    // matrix, so the type and the factors must both be set before the drag is prepared.
    glyph->set_transform_type(1);
    glyph->set_transform_scale(factors);
    Matrix33 s;
    // The matrix carries the same factors about the origin, so the drag and the factors agree as
    // they would under the tool.
    s.set_scale(Vector2(0, 0), factors.x, factors.y);
    instance.prepare_for_drag();
    instance.drag(Matrix44(s));
    instance.finished_drag(Matrix44(s));
}

TEST(ScaleEditor, TheToolsFactorsGoToEachKindsTracks) {
    {
        SCOPED_TRACE("uniform takes the larger factor");
        EditScene<CNodeScale> e;
        const double before = e.node->inq_scale(1);
        // The factors differ on purpose, so the result shows which one was used: 3 here, 2 for the
        // x scale, 3 for the y scale, and both for the node with two tracks.
        scale_by_tool(e, Vector2(2, 3));
        EXPECT_NEAR(e.node->inq_scale(1), 3 * before, 1e-9);
        EXPECT_EQ(e.undo_label(), KRVString("Scale"));
    }
    {
        SCOPED_TRACE("x scale");
        EditScene<CNodeXScale> e;
        auto* glyph = dynamic_cast<DWScaleEditGlyph*>(e.glyph());
        const double before = e.node->inq_scale(1);
        glyph->set_transform_type(1);
        glyph->set_transform_scale(Vector2(2, 3));
        // The matrix is the identity, so the doubling checked below can only come from the factors
        // set on the glyph. This case is driven by hand in order to read the preview in the middle
        // of the drag.
        glyph->dw_glyph_will_drag(Matrix44());
        // An x scale has no y track, so the factor 3 must not reach the preview either.
        EXPECT_DOUBLE_EQ(glyph->inq_preview().y, 1.0);
        EXPECT_NEAR(glyph->inq_preview().x, 2 * before, 1e-9);
        EXPECT_NEAR(e.node->inq_scale(1), 2 * before, 1e-9);
        const Matrix44 m;
        glyph->dw_glyph_transform(&m);
        // The final call works from the scale at the start of the drag. Applying the factor to the
        // live value again would give 4 * before.
        EXPECT_NEAR(e.node->inq_scale(1), 2 * before, 1e-9);
        EXPECT_EQ(e.undo_label(), KRVString("Scale"));
    }
    {
        SCOPED_TRACE("y scale");
        EditScene<CNodeYScale> e;
        const double before = e.node->inq_scale(1);
        scale_by_tool(e, Vector2(2, 3));
        EXPECT_NEAR(e.node->inq_scale(1), 3 * before, 1e-9);
    }
    {
        SCOPED_TRACE("x and y in one step");
        EditScene<CNodeXYScale> e;
        const double x = e.node->inq_x_scale(1);
        const double y = e.node->inq_y_scale(1);
        scale_by_tool(e, Vector2(2, 3));
        EXPECT_NEAR(e.node->inq_x_scale(1), 2 * x, 1e-9);
        EXPECT_NEAR(e.node->inq_y_scale(1), 3 * y, 1e-9);
        EXPECT_EQ(e.undo_label(), KRVString("XY Scale"));
        // A single undo has to restore both tracks, which holds only if x and y were recorded
        // together.
        e.s.ui->undo();
        EXPECT_NEAR(e.node->inq_x_scale(1), x, 1e-12);
        EXPECT_NEAR(e.node->inq_y_scale(1), y, 1e-12);
        EXPECT_EQ(e.undo_label(), KRVString("<none>"));
    }
}

// No transform type is set here, so the glyph works from the picked point. (30, 40) lies 50 from
// the origin and moves to (60, 80), at 100. The scale follows the ratio of the squared distances,
// 10000 / 2500 = 4.
TEST(ScaleEditor, APointDraggedToTwiceItsDistanceMultipliesTheScaleByFour) {
    EditScene<CNodeScale> e;
    auto* glyph = dynamic_cast<DWScaleEditGlyph*>(e.glyph());
    ASSERT_NE(glyph, nullptr);
    const double before = e.node->inq_scale(1);
    glyph->get_selection_distance(Vector2(30, 40), 0, false);
    Matrix44 twice;
    twice.set_scale(Vector3(2, 2, 1));
    glyph->dw_glyph_will_drag(twice);
    EXPECT_NEAR(e.node->inq_scale(1), 4 * before, 1e-9);
    // The finishing call gets the same matrix and must land on the same value: 4 * before, not 16
    // * before.
    glyph->dw_glyph_transform(&twice);
    EXPECT_NEAR(e.node->inq_scale(1), 4 * before, 1e-9);
    EXPECT_EQ(e.undo_label(), KRVString("Scale"));
}

// A point at the origin has distance 0, and a ratio to that distance has no value. The glyph must
// keep its old scale, stay finite and record nothing, although the drag moves the point 10 units.
TEST(ScaleEditor, APointPickedAtTheOriginWritesNothing) {
    EditScene<CNodeScale> e;
    auto* glyph = dynamic_cast<DWScaleEditGlyph*>(e.glyph());
    ASSERT_NE(glyph, nullptr);
    const double before = e.node->inq_scale(1);
    glyph->get_selection_distance(Vector2(0, 0), 0, false);
    const Matrix44 m = translation(10, 0);
    glyph->dw_glyph_will_drag(m);
    glyph->dw_glyph_transform(&m);
    EXPECT_DOUBLE_EQ(e.node->inq_scale(1), before);
    EXPECT_TRUE(std::isfinite(glyph->inq_scale().x));
    EXPECT_EQ(e.undo_label(), KRVString("<none>"));
}

// --- The transform tool ---

TEST(TransformTool, ScaleSnapsNearTheStartRadiusUnlessAltIsHeld) {
    EditScene<CNodeScale> e;
    ToolRig<CNodeScale> rig(e, false);
    ASSERT_NE(rig.tool->inq_target(), nullptr);
    const Vector2 c = rig.centre();
    struct Case {
        double end_radius;
        int modifiers;
        bool changes;
        double factor;
    };
    // The press is at radius 100, so the factor is the end radius / 100: 104 gives 1.04 and 150
    // gives 1.5. The last row gives 1.0000001, which counts as no change even with Alt held.
    const Case cases[] = {
        {104, 0, false, 1.0},        // within 5 units: snapped to no change
        {104, 8, true, 1.04},        // Alt: the exact ratio
        {150, 0, true, 1.5},         // beyond the snap
        {100.00001, 8, false, 1.0},  // the ratio's no-change band
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.end_radius);
        // Every case presses afresh at radius 100, so no start radius or factor carries over from
        // the row before.
        KRVMouseEvent down = mouse(KRVMouseEvent::MouseDown, c + Vector2(100, 0));
        rig.tool->do_mouse_down(&down);
        KRVMouseEvent at =
            mouse(KRVMouseEvent::MouseDragged, c + Vector2(k.end_radius, 0), k.modifiers);
        EXPECT_EQ(rig.tool->compute_scale_transform(&at), k.changes);
        EXPECT_NEAR(rig.tool->inq_scale().x, k.factor, 1e-12);
        EXPECT_NEAR(rig.tool->inq_scale().y, k.factor, 1e-12);
        // Only a change suppressed by the snap counts as snapped. The last row also reports no
        // change, but Alt is held there, so the flag must be false.
        EXPECT_EQ(rig.tool->inq_snapped(), !k.changes && k.modifiers == 0);
    }
}

TEST(TransformTool, DirectionalScaleAtFortyFiveDegreesGivesOne) {
    EditScene<CNodeXYScale> e;
    ToolRig<CNodeXYScale> rig(e, false);
    ASSERT_NE(rig.tool->inq_target(), nullptr);
    KRVKeyEvent shift(0, 1);
    // The mode follows the modifier event and not the mouse events, so it has to be sent before
    // the press.
    rig.tool->do_modifiers_changed(&shift);
    ASSERT_EQ(rig.tool->inq_scale_mode(), 1);
    const Vector2 c = rig.centre();
    // The drag runs along the diagonal from (50, 50) to (150, 150), three times as far from the
    // centre. In this mode the factors still come out as 1 and not 3, and the call still reports a
    // transform.
    KRVMouseEvent down = mouse(KRVMouseEvent::MouseDown, c + Vector2(50, 50));
    rig.tool->do_mouse_down(&down);
    KRVMouseEvent at = mouse(KRVMouseEvent::MouseDragged, c + Vector2(150, 150));
    EXPECT_TRUE(rig.tool->compute_scale_transform(&at));
    EXPECT_NEAR(rig.tool->inq_scale().x, 1.0, 1e-6);
    EXPECT_NEAR(rig.tool->inq_scale().y, 1.0, 1e-6);
}

TEST(TransformTool, ScaleModesFollowTheModifiersAndTheGlyph) {
    struct Case {
        int modifiers;
        int uniform_glyph_mode;
        int independant_glyph_mode;
    };
    // A uniform glyph stays in mode 0 whatever is held. For an independent glyph, 1 and 2 choose
    // the mode of the same number, 1 wins when both are held (3), and Alt (8) alone changes
    // nothing.
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 1}, {8, 0, 0}};
    EditScene<CNodeScale> uniform;
    EditScene<CNodeXYScale> independant;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.modifiers);
        KRVKeyEvent key(0, k.modifiers);
        {
            // A new rig for each case, in its own scope, so that the mode cannot be left over from
            // the previous modifiers.
            ToolRig<CNodeScale> rig(uniform, false);
            rig.tool->do_modifiers_changed(&key);
            EXPECT_EQ(rig.tool->inq_scale_mode(), k.uniform_glyph_mode);
        }
        {
            ToolRig<CNodeXYScale> rig(independant, false);
            rig.tool->do_modifiers_changed(&key);
            EXPECT_EQ(rig.tool->inq_scale_mode(), k.independant_glyph_mode);
        }
    }
}

TEST(TransformTool, RotateAnglesSnapUnlessAltIsHeld) {
    EditScene<CNodeRotate> e;
    ToolRig<CNodeRotate> rig(e, true);
    ASSERT_NE(rig.tool->inq_target(), nullptr);
    const Vector2 c = rig.centre();
    // The getter returns a squared distance, so the root is taken to get canvas units. Offsets of
    // 0.5 * tol then lie inside the tolerance at any zoom.
    const double tol = std::sqrt(rig.tool->inq_target()->inq_selection_global_distance2());
    struct Case {
        const char* what;
        Vector2 offset;
        int modifiers;
        double angle;
        bool snapped;
    };
    // The exact angles of the two points that would otherwise snap. They fall just short of a half
    // and a quarter turn, so holding Alt gives a result that differs from the snapped one.
    const double raw_back = std::atan2(0.5 * tol, -100.0);
    const double raw_up = std::atan2(100.0, 0.5 * tol);
    const Case cases[] = {
        {"inside the centre's tolerance", Vector2(0.5 * tol, 0.5 * tol), 0, 0.0, false},
        {"inside the tolerance, Alt held", Vector2(0.5 * tol, 0.5 * tol), 8, 0.0, false},
        {"back through the centre", Vector2(-100, 0.5 * tol), 0, kPiNodeEditors, true},
        {"back through the centre, Alt held", Vector2(-100, 0.5 * tol), 8, raw_back, false},
        {"a quarter turn", Vector2(0.5 * tol, 100), 0, kPiNodeEditors / 2, true},
        {"a quarter turn the other way", Vector2(0.5 * tol, -100), 0, -kPiNodeEditors / 2, true},
        {"a quarter turn, Alt held", Vector2(0.5 * tol, 100), 8, raw_up, false},
        {"free", Vector2(100, 100), 0, kPiNodeEditors / 4, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Pressing straight to the right of the centre puts the start at angle 0, so the turn
        // equals the angle of the dragged point: (100, 100) gives a quarter of pi.
        KRVMouseEvent down = mouse(KRVMouseEvent::MouseDown, c + Vector2(100, 0));
        rig.tool->do_mouse_down(&down);
        KRVMouseEvent at = mouse(KRVMouseEvent::MouseDragged, c + k.offset, k.modifiers);
        EXPECT_EQ(rig.tool->compute_rotate_transform(&at), k.angle != 0);
        // Snapped and zero angles are set to a constant and must match exactly. Free angles come
        // from trigonometry and get a tolerance.
        if (k.snapped || k.angle == 0) {
            EXPECT_EQ(rig.tool->inq_angle(), k.angle);
        } else {
            EXPECT_NEAR(rig.tool->inq_angle(), k.angle, 1e-12);
        }
        EXPECT_EQ(rig.tool->inq_snapped(), k.snapped);
    }
}

TEST(TransformTool, NeverTargetsAGlyphItCannotTransform) {
    struct Case {
        const char* what;
        bool rotate;
    };
    EditScene<CNodeScale> scale;
    EditScene<CNodeRotate> rotate;
    EditScene<CNodeEWTranslate> move;
    {
        SCOPED_TRACE("the rotate tool on a scale glyph");
        ToolRig<CNodeScale> rig(scale, true);
        EXPECT_EQ(rig.tool->inq_target(), nullptr);
    }
    {
        SCOPED_TRACE("the scale tool on a rotate glyph");
        ToolRig<CNodeRotate> rig(rotate, false);
        EXPECT_EQ(rig.tool->inq_target(), nullptr);
        const double before = rotate.node->inq_angle(1);
        // With no target there is no glyph centre to ask for, so the drag is placed about the
        // canvas origin.
        const Vector2 c(0, 0);
        // Runs the complete gesture, since each mouse handler has to accept a missing target and
        // leave both the angle and the history alone.
        rig.press(c + Vector2(100, 0));
        rig.move(c + Vector2(300, 0));
        rig.release(c + Vector2(300, 0));
        EXPECT_DOUBLE_EQ(rotate.node->inq_angle(1), before);
        EXPECT_EQ(rotate.undo_label(), KRVString("<none>"));
    }
    for (bool r : {false, true}) {
        SCOPED_TRACE(r ? "the rotate tool on a move glyph" : "the scale tool on a move glyph");
        ToolRig<CNodeEWTranslate> rig(move, r);
        EXPECT_EQ(rig.tool->inq_target(), nullptr);
    }
}

TEST(TransformTool, DropsATargetWhoseGlyphWasRebuiltAway) {
    EditScene<CNodeRotate> e;
    ToolRig<CNodeRotate> rig(e, true);
    ASSERT_NE(rig.tool->inq_target(), nullptr);
    const Vector2 c = rig.centre();
    KRVMouseEvent down = mouse(KRVMouseEvent::MouseDown, c + Vector2(100, 0));
    // The press comes before the rebuild, so the tool is in the middle of a drag on a glyph that
    // is then deleted.
    rig.tool->do_mouse_down(&down);
    // A graph change rebuilds the frame's glyphs under the tool.
    e.s.open();
    const double before = e.node->inq_angle(1);
    rig.move(c + Vector2(0, 100));
    // The next mouse event is where the tool has to notice the loss and let go of its target.
    EXPECT_EQ(rig.tool->inq_target(), nullptr);
    // The release and the unselect also run without a target, and neither may reach the deleted
    // glyph or write to the node.
    rig.release(c + Vector2(0, 100));
    rig.tool->do_tool_unselected();
    EXPECT_DOUBLE_EQ(e.node->inq_angle(1), before);
}

TEST(TransformTool, TheToolkitsScaleAndRotateToolsAreTransformTools) {
    DWScene s;
    DWToolkit toolkit(s.camera());
    for (int id : {5, 6}) {
        // The caller owns the tool that get_tool returns. It is declared after the toolkit, so it
        // is destroyed first.
        std::unique_ptr<GraphicTool> tool(toolkit.get_tool(id));
        auto* transform = dynamic_cast<DWTransformTool*>(tool.get());
        ASSERT_NE(transform, nullptr) << id;
        // Id 6 is the rotating tool, with cursor 2; id 5 is the scaling tool, with cursor 3.
        EXPECT_EQ(transform->inq_rotate(), id == 6);
        EXPECT_EQ(transform->inq_cursor(), KRVCreateCursor::inq_cursor(id == 6 ? 2 : 3));
    }
}

// --- Refresh from the sheet and the activity rule ---

TEST(NodeEditorRefresh, OnlyAChangeAtTheGlyphsFrameRefreshesIt) {
    EditScene<CNodeRotate> e;
    auto* glyph = dynamic_cast<DWRotateEditGlyph*>(e.glyph());
    ASSERT_NE(glyph, nullptr);
    const double angle = glyph->inq_angle();
    // Fresh from construction the preview sits 10 radians on.
    ASSERT_DOUBLE_EQ(glyph->inq_preview_angle(), angle + 10);
    // The range 5 to 9 leaves out frame 1. The offset of 10 serves as a marker: a refresh would
    // replace it with 0.087, so finding it unchanged proves that no refresh ran.
    glyph->range_changed(5, 9);
    EXPECT_DOUBLE_EQ(glyph->inq_angle(), angle);
    EXPECT_DOUBLE_EQ(glyph->inq_preview_angle(), angle + 10);

    // A change written into the sheet at the glyph's frame reaches it
    // through its column watcher.
    DWRotateNodeEditor other(e.s.frames(), e.node);
    // The write comes from a second editor, so the glyph's own editor is inactive and the glyph is
    // free to take the new value.
    other.rotate(true, angle, 0.25);
    EXPECT_NEAR(glyph->inq_angle(), 0.25, 1e-12);
    EXPECT_NEAR(glyph->inq_preview_angle(), 0.25 + 0.087, 1e-12);
}

TEST(NodeEditorRefresh, CallsReachingAnActiveEditorChangeNothing) {
    EditScene<CNodeRotate> e;
    auto* glyph = dynamic_cast<DWRotateEditGlyph*>(e.glyph());
    ASSERT_NE(glyph, nullptr);
    DWRotateNodeEditor* editor = glyph->inq_editor();
    const double before = e.node->inq_angle(1);
    // set_active returns the state from before the call: false the first time, true once the
    // editor is already active.
    ASSERT_FALSE(editor->set_active());
    EXPECT_TRUE(editor->set_active());
    // The editor is still active from the calls above, so rotate must return without writing or
    // recording. This is what stops an editor's own notices from starting another write.
    editor->rotate(true, before, before + 1);
    EXPECT_DOUBLE_EQ(e.node->inq_angle(1), before);
    EXPECT_EQ(e.undo_label(), KRVString("<none>"));
    // The glyph does not re-read the node while its editor writes.
    DWRotateNodeEditor other(e.s.frames(), e.node);
    // This write does reach the node, because the other editor is not active. Only the glyph keeps
    // its old angle, since its own editor is still marked as writing.
    other.rotate(false, before, before + 1);
    EXPECT_DOUBLE_EQ(glyph->inq_angle(), before);
    editor->clear_active();
    EXPECT_FALSE(editor->is_active());
}

namespace {

// An editor that counts the sheet's notices.
class NodeEditorsCountingEditor : public DWNodeEditor {
  public:
    explicit NodeEditorsCountingEditor(DWFrameEditor* frame_editor) : DWNodeEditor(frame_editor) {}
    // Counts and does nothing else, so a test can tell how many notices arrived. The count is not
    // reset here; each check sets it to 0 first.
    void update_from_xsheet() override { ++updates; }
    int updates = 0;
};

}  // namespace

TEST(NodeEditorColumnWatcher, PassesOnlyRangesHoldingTheEditorsFrame) {
    EditScene<CNodeRotate> e;
    NodeEditorsCountingEditor editor(e.s.frames());
    // Declared after the editor and the scene, so the watcher is destroyed before the editor and
    // the column it was given.
    DWNodeEditorColumnWatcher watcher(e.node->inq_column(), &editor);
    struct Case {
        int first;
        int last;
        int calls;
    };
    // The editor is at frame 1 and both ends of a range count. 1 to 1 and -3 to 4 hold the frame;
    // 2 to 9 starts just after it and 0 to 0 ends just before it.
    const Case cases[] = {{2, 9, 0}, {1, 1, 1}, {-3, 4, 1}, {0, 0, 0}};
    for (const Case& k : cases) {
        editor.updates = 0;
        watcher.range_changed_notifier(k.first, k.last);
        EXPECT_EQ(editor.updates, k.calls) << k.first << ".." << k.last;
    }
    // And through the sheet itself: a write at the frame.
    editor.updates = 0;
    DWRotateNodeEditor writer(e.s.frames(), e.node);
    writer.rotate(false, e.node->inq_angle(1), 0.75);
    // At least one and not exactly one, because a single write through the sheet may send more
    // than one notice.
    EXPECT_GE(editor.updates, 1);
}

TEST(SubNodeEditor, ActivityReachesTheNodeEditorAndClearsOnce) {
    NodeEditorsCountingEditor node_editor(nullptr);
    // Neither editor has a frame editor, so the activity flags must work without one, and the
    // frame number read at the end falls back to 1.
    DWSubNodeEditor sub(nullptr, &node_editor);
    EXPECT_FALSE(sub.set_active());
    EXPECT_TRUE(node_editor.is_active());
    EXPECT_TRUE(sub.set_active());
    sub.clear_active();
    EXPECT_FALSE(sub.is_active());
    EXPECT_FALSE(node_editor.is_active());
    // Clearing an inactive sub-editor leaves an active node editor alone.
    node_editor.set_active();
    // The sub-editor is already inactive, so the call must stop there. Passing it on would end an
    // activity that this sub-editor did not start.
    sub.clear_active();
    EXPECT_TRUE(node_editor.is_active());
    EXPECT_EQ(sub.inq_frameno(), 1);
}

// --- Ownership ---

TEST(NodeEditorOwnership, AskingTwiceForTheGlyphThenDeletingTheFrameEditorIsClean) {
    EditScene<CNodeRotate> e;
    auto* glyph = dynamic_cast<DWRotateEditGlyph*>(e.glyph());
    ASSERT_NE(glyph, nullptr);
    DWRotateNodeEditor* editor = glyph->inq_editor();
    EXPECT_EQ(editor->inq_glyph(), glyph);
    // Asking again must return the glyph that already exists. A second glyph would leave two of
    // them tied to one editor.
    EXPECT_EQ(editor->inq_glyph(), glyph);
    // Rebuilding the frame's glyphs deletes the old frame editor with its
    // glyphs and their editors (a sanitizer build checks for leaks and
    // double deletes).
    e.s.open();
    EXPECT_NE(e.glyph(), nullptr);
}

TEST(NodeEditorOwnership, AnEditorAskedForNoGlyphIsDeletedOnItsOwn) {
    EditScene<CNodeScale> e;
    // With no glyph asked for, nothing else takes over the editor, so the pointer returned by make
    // belongs to the caller and is deleted here.
    std::unique_ptr<DWScaleNodeEditor> editor(DWScaleNodeEditor::make(e.s.frames(), e.node, 0));
    ASSERT_NE(editor, nullptr);
    // make checks the node against the kind it is asked for: this node passes as kind 0 and is
    // refused as kind 1. A refusal returns null, which leaves nothing to delete.
    EXPECT_EQ(DWScaleNodeEditor::make(e.s.frames(), e.node, 1), nullptr);
    // A scale node is not a move node, so the axis-move editor refuses it in the same way.
    EXPECT_EQ(DWAxisTranslateNodeEditor::make(e.s.frames(), e.node, true), nullptr);
}
