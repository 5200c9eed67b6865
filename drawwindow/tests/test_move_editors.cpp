// The editors of the nodes placed by a move column (transform, camera and
// plain move nodes): their registration, turning and scaling through the
// transform tool, body and centre-handle drags in and out of path mode,
// and the undo history they leave.

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

#include "compositor/affine/CNodeCamera.h"
#include "compositor/affine/CNodeShearTransform.h"
#include "compositor/affine/CNodeTransform.h"
#include "compositor/affine/CNodeTranslate.h"
#include "drawwindow/DWCameraEditGlyph.h"
#include "drawwindow/DWCameraNodeEditor.h"
#include "drawwindow/DWInverterGlyph.h"
#include "drawwindow/DWPathCurveGlyph.h"
#include "drawwindow/DWPathSubNodeEditor.h"
#include "drawwindow/DWShearTransformGlyph.h"
#include "drawwindow/DWTransformEditGlyph.h"
#include "drawwindow/DWTransformNodeEditor.h"
#include "drawwindow/DWTranslateEditGlyph.h"
#include "drawwindow/DWTranslateNodeEditor.h"
#include "drawwindow/DWUIFactory.h"
#include "drawwindow/tests/DWEditTestSupport.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/splinelib/Knot.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splinelib/SquidgeSet.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/PathNumericColumnPolicy.h"
#include "xsheet/model/PathSubColumn.h"
#include "xsheet/ui/columns/DisplayMoveColumn.h"
#include "xsheet/ui/columns/NumericChangeEvtHandler.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The nodes answer their angles in radians, and the checks compare them in degrees.
double degrees(double radians) {
    return radians * 180 / kPi;
}

// Angle 0 lies straight to the right of the centre, so a press there and a move to kPi / 2
// describe a quarter turn.
Vector2 polar(const Vector2& centre, double radius, double angle) {
    return centre + Vector2(radius * std::cos(angle), radius * std::sin(angle));
}

// A failed ASSERT leaves only this helper, and the calling test goes on. Callers refresh the sheet
// afterwards, and a glyph that is to know of the new mode must come from a later open().
void put_in_path_mode(MoveColumn* column) {
    ASSERT_NE(column, nullptr);
    column->prime_column(MoveColumn::PATH_MODE);
    ASSERT_EQ(column->inq_mode(), MoveColumn::PATH_MODE);
}

// The transform node turned and scaled about an off-origin centre, so a
// centre move that kept only the pivot would show.
void shape_transform(EditedScene<CNodeTransform>& e) {
    CNodeTransform* n = e.node;
    NumericChangeEvtHandler::apply_change(n->inq_angle_subcolumn(), 1, 0.0, 30.0, false, nullptr);
    NumericChangeEvtHandler::apply_change(n->inq_scale_subcolumn(), 1, n->inq_scale(1), 1.5, false,
                                          nullptr);
    NumericChangeEvtHandler::apply_change(n->inq_centre_subcolumn(), 1, n->inq_centre(1),
                                          Vector2(20, -10), false, nullptr);
    NumericChangeEvtHandler::set_move(n->inq_pos_subcolumn(), 1, n->inq_translation(1),
                                      Vector2(7, 9), false);
    // The scene is opened again so that the glyphs are built from the new values. Callers must
    // therefore fetch glyphs, instances and tool rigs after this helper, not before it.
    e.s.open();
}

// Switches the transform's move column to path mode through its display
// and writes a path of `segments` straight curves as the sheet would, in
// one step "Path".
void give_path(EditedScene<CNodeTransform>& e, int segments) {
    MoveColumn* move = e.node->inq_pos_subcolumn();
    // The cast is unchecked and relies on a move column's display being a DisplayMoveColumn.
    static_cast<DisplayMoveColumn*>(move->inq_display_graphic())->set_mode(MoveColumn::PATH_MODE);
    e.refresh_sheet();
    PathSubColumn* path = move->inq_path_column();
    ASSERT_NE(path, nullptr);
    SquidgeSet* set = path->inq_path_policy()->inq_squidges();
    // Curve i runs level from (0, 40 * i) to (100, 40 * i), so the second one goes from (0, 40) to
    // (100, 40). The curve and both its knots each take a new label from the set they are to join.
    for (int i = 0; i < segments; ++i) {
        auto* curve = new SetSquidge(set->new_label());
        for (double x : {0.0, 100.0}) {
            auto* knot = new Knot(Vector2(x, 40.0 * i));
            knot->set_label(set->new_label());
            curve->add_knot(knot);
        }
        NumericChangeEvtHandler::path_changed(path, curve, false);
        // The curve is still the caller's after path_changed, so it is deleted here on each round.
        delete curve;
    }
    // Ending the change once, after the loop, makes all the curves a single step, so that one undo
    // takes them all away however many there are.
    e.s.scene->inq_xsheet()->end_change("Path");
}

// Answers -1 when there is no glyph or no inverter, so that a missing part is not taken for a path
// without curves. Only the direct sub-glyphs of the inner group are counted.
int curve_glyphs(DWTransformEditGlyph* glyph) {
    if (glyph == nullptr || glyph->inq_inverter() == nullptr) {
        return -1;
    }
    GlyphGroup* inner = glyph->inq_inverter()->inq_inner();
    int n = 0;
    for (int i = 0; i < inner->inq_num_subs(); ++i) {
        n += dynamic_cast<DWPathCurveGlyph*>(inner->inq_sub(i)) != nullptr ? 1 : 0;
    }
    return n;
}

}  // namespace

TEST(MoveEditors, EachMoveColumnNodeGetsItsEditingGlyph) {
    EditedScene<CNodeTransform> transform;
    EditedScene<CNodeTranslate> translate;
    EditedScene<CNodeShearTransform> shear;
    struct Case {
        const char* what;
        Glyph* glyph;
        const std::type_info& kind;
        unsigned pick_type;  // 0: not a move-column glyph
    };
    const Case cases[] = {
        {"transform", transform.glyph(), typeid(DWTransformEditGlyph), 100},
        {"move", translate.glyph(), typeid(DWTranslateEditGlyph), 101},
        {"camera", transform.s.frames()->lookup_node(transform.s.camera_node),
         typeid(DWCameraEditGlyph), 102},
        {"shear", shear.glyph(), typeid(DWShearTransformGlyph), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.glyph, nullptr);
        // typeid of the dereferenced pointer gives the exact class of the object, so a glyph of a
        // class derived from the expected one would fail too.
        EXPECT_EQ(typeid(*c.glyph), c.kind);
        // Every one is taken by the transform tool's kind.
        EXPECT_EQ(c.glyph->inq_DG_type(), 101);
        // The pick types 100 to 102 tell the move glyphs apart and are separate from the 101 of
        // inq_DG_type, which all four glyphs share.
        if (auto* move = dynamic_cast<DWMoveEditGlyph*>(c.glyph)) {
            EXPECT_EQ(move->inq_pick_type(), c.pick_type);
        }
    }
}

TEST(MoveEditors, PositionColumnLabelsAreTheStoredOnes) {
    EditedScene<CNodeTransform> e;
    struct Case {
        const char* what;
        DWNode* node;
        unsigned long label;
        MoveColumn* column;
    };
    const Case cases[] = {
        {"transform", e.node, CNodeTransform::POS_SUBCOL, e.node->inq_pos_subcolumn()},
        {"camera", e.s.camera_node, CNodeCamera::POS_SUBCOL, e.s.camera_node->inq_pos_subcolumn()},
    };
    // The numbers are written out on purpose: if a label were renumbered, the lookups below would
    // still agree with themselves, and only these two lines would fail.
    EXPECT_EQ(CNodeTransform::POS_SUBCOL, 6u);
    EXPECT_EQ(CNodeCamera::POS_SUBCOL, 5u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.column, nullptr);
        EXPECT_EQ(c.node->inq_subcolumn(c.label), c.column);
    }
    EditedScene<CNodeTranslate> move;
    ASSERT_NE(move.node->inq_translate_subcolumn(), nullptr);
    // The translate node's label is given as the plain number 2, which pins it in the same way.
    EXPECT_EQ(move.node->inq_translate_subcolumn(), move.node->inq_subcolumn(2));
}

TEST(MoveEditors, ANodeMissingATrackKeepsItsPlainGlyph) {
    // The editors are registered first, so that a plain glyph can only be due to the missing track
    // and not to a missing creator.
    register_dw_editors();
    DWScene s(false);
    auto* node = add_dw_node<CNodeTransform>(s.graph);
    auto* source = add_dw_node<BoxSource>(s.graph);
    connect(s.graph, source, node);
    connect(s.graph, node, s.output);
    // The removed sub-column is handed back to the caller, who deletes it. This happens before
    // open(), so the glyphs are built with the track already gone.
    delete node->inq_column()->remove_sub_column(node->inq_centre_subcolumn());
    s.open();
    // Asked directly, the editor's maker refuses the node with null; the lookup below then shows
    // that the node still has a glyph, though not an editing one.
    EXPECT_EQ(DWTransformNodeEditor::make(s.frames(), node), nullptr);
    Glyph* glyph = s.frames()->lookup_node(node);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(dynamic_cast<DWMoveEditGlyph*>(glyph), nullptr);
}

TEST(TransformEditor, RotatingByNinetyDegreesAddsNinetyInOneRotateStep) {
    EditedScene<CNodeTransform> e;
    shape_transform(e);
    const double before = degrees(e.node->inq_angle(1));
    const KRVString history = e.undo_label();
    EditToolRig rig(e.s.camera(), e.instance(), true);
    // The drag would prove nothing if the tool had taken another glyph, so the test stops here in
    // that case.
    ASSERT_EQ(rig.tool->inq_target_glyph(), e.glyph());
    const Vector2 c = rig.centre();
    rig.press(polar(c, 100, 0));
    // Both angles are measured from the press at angle 0. After the second move the node stands at
    // before + 1.0 radians, not 1.4, so the live changes must not add up.
    for (double a : {0.4, 1.0}) {
        rig.move(polar(c, 100, a));
        // The sub-column follows the tool, with no step of its own.
        EXPECT_NEAR(degrees(e.node->inq_angle(1)), before + degrees(a), 1e-9) << a;
        EXPECT_EQ(e.undo_label(), history) << a;
    }
    rig.move(polar(c, 100, kPi / 2));
    rig.release(polar(c, 100, kPi / 2));
    EXPECT_NEAR(degrees(e.node->inq_angle(1)), before + 90, 1e-9);
    EXPECT_EQ(e.undo_label(), KRVString("Rotate"));
    // A single undo must go back past all the live changes to the angle before the press, not to
    // the last place the tool passed.
    e.s.ui->undo();
    EXPECT_NEAR(degrees(e.node->inq_angle(1)), before, 1e-9);
    EXPECT_EQ(e.undo_label(), history);
}

TEST(TransformEditor, ScalingByTheToolScalesInOneStep) {
    EditedScene<CNodeTransform> e;
    shape_transform(e);
    const double before = e.node->inq_scale(1);
    EditToolRig rig(e.s.camera(), e.instance(), false);
    ASSERT_EQ(rig.tool->inq_target_glyph(), e.glyph());
    const Vector2 c = rig.centre();
    rig.press(c + Vector2(100, 0));
    // The factor is the distance from the centre over that at the press: 300 / 100 = 3. The later
    // move to 200 gives 2, counted from the press and not from the tripled scale.
    rig.move(c + Vector2(300, 0));
    EXPECT_NEAR(e.node->inq_scale(1), 3 * before, 1e-9);
    rig.move(c + Vector2(200, 0));
    rig.release(c + Vector2(200, 0));
    EXPECT_NEAR(e.node->inq_scale(1), 2 * before, 1e-9);
    EXPECT_EQ(e.undo_label(), KRVString("Scale"));
    e.s.ui->undo();
    EXPECT_NEAR(e.node->inq_scale(1), before, 1e-12);
}

TEST(CameraEditor, ScalingTheGlyphByTwoDoublesSizeInOneScaleStep) {
    EditedScene<CNodeTransform> e;
    CNodeCamera* camera = e.s.camera_node;
    const double before = camera->inq_camera_width(1);
    const KRVString history = e.undo_label();
    // The last argument picks the tool's action: false scales and true rotates. The target here is
    // the scene's camera node; the transform node of the edited scene plays no part.
    EditToolRig rig(e.s.camera(), e.s.instance_of({camera}), false);
    ASSERT_NE(dynamic_cast<DWCameraEditGlyph*>(rig.tool->inq_target_glyph()), nullptr);
    const Vector2 c = rig.centre();
    rig.press(c + Vector2(100, 0));
    rig.move(c + Vector2(200, 0));
    // The camera shows no live change.
    EXPECT_DOUBLE_EQ(camera->inq_camera_width(1), before);
    // The new width is written only now. The transform's scale, in contrast, follows the tool
    // during the drag.
    rig.release(c + Vector2(200, 0));
    EXPECT_NEAR(camera->inq_camera_width(1), 2 * before, 1e-9);
    EXPECT_EQ(e.undo_label(), KRVString("Scale"));
    e.s.ui->undo();
    EXPECT_NEAR(camera->inq_camera_width(1), before, 1e-9);
    EXPECT_EQ(e.undo_label(), history);
}

TEST(CameraEditor, RotatingTheGlyphTurnsTheCameraInOneRotateStep) {
    EditedScene<CNodeTransform> e;
    CNodeCamera* camera = e.s.camera_node;
    const double before = degrees(camera->inq_camera_angle(1));
    EditToolRig rig(e.s.camera(), e.s.instance_of({camera}), true);
    const Vector2 c = rig.centre();
    rig.press(polar(c, 100, 0));
    // A quarter turn from the press at angle 0. The angle is checked only after the release, when
    // the camera takes it over.
    rig.move(polar(c, 100, kPi / 2));
    rig.release(polar(c, 100, kPi / 2));
    EXPECT_NEAR(degrees(camera->inq_camera_angle(1)), before + 90, 1e-9);
    EXPECT_EQ(e.undo_label(), KRVString("Rotate"));
}

TEST(TransformEditor, ABodyDragMovesThePositionInOneMoveStepOncePerGesture) {
    EditedScene<CNodeTransform> e;
    shape_transform(e);
    GlyphInstance instance = e.instance();
    const Vector2 before = e.node->inq_translation(1);
    const Vector2 centre = e.node->inq_centre(1);
    const KRVString history = e.undo_label();
    // The instance takes its drags in canvas terms, while the checks below are in the node's own
    // units, so the move by (30, 40) is converted first.
    const Matrix44 drag = canvas_drag_of(instance, translation(30, 40));
    instance.prepare_for_drag();
    instance.drag(drag);
    EXPECT_NEAR(e.node->inq_translation(1).x, before.x + 30, 1e-9);
    EXPECT_NEAR(e.node->inq_translation(1).y, before.y + 40, 1e-9);
    // The live move has changed the column already but has left the undo history as it was; the
    // step comes with finished_drag.
    EXPECT_EQ(e.undo_label(), history);
    instance.finished_drag(drag);
    // A second final transform in the same gesture adds nothing.
    instance.finished_drag(drag);
    EXPECT_NEAR(e.node->inq_translation(1).x, before.x + 30, 1e-9);
    EXPECT_NEAR(e.node->inq_translation(1).y, before.y + 40, 1e-9);
    EXPECT_NEAR(e.node->inq_centre(1).x, centre.x, 1e-12);
    EXPECT_EQ(e.undo_label(), KRVString("Move"));
    e.s.ui->undo();
    EXPECT_NEAR(e.node->inq_translation(1).x, before.x, 1e-12);
    EXPECT_NEAR(e.node->inq_translation(1).y, before.y, 1e-12);
    EXPECT_EQ(e.undo_label(), history);

    // The next gesture moves again.
    instance.prepare_for_drag();
    instance.drag(drag);
    instance.finished_drag(drag);
    EXPECT_NEAR(e.node->inq_translation(1).x, before.x + 30, 1e-9);
}

TEST(TransformEditor, ABodyDragEndingWhereItBeganRecordsNothing) {
    EditedScene<CNodeTransform> e;
    GlyphInstance instance = e.instance();
    const Vector2 before = e.node->inq_translation(1);
    const KRVString history = e.undo_label();
    instance.prepare_for_drag();
    instance.drag(canvas_drag_of(instance, translation(30, 40)));
    // The identity as the final transform means that the drag ended where it began. The live move
    // by (30, 40) must be taken back, and no step may be left for it.
    instance.finished_drag(Matrix44());
    EXPECT_NEAR(e.node->inq_translation(1).x, before.x, 1e-12);
    EXPECT_NEAR(e.node->inq_translation(1).y, before.y, 1e-12);
    EXPECT_EQ(e.undo_label(), history);
}

TEST(TransformEditor, DroppingTheCentreHandleInAndOutOfPathMode) {
    struct Case {
        const char* what;
        bool path_mode;
        const char* label;
    };
    for (const Case c :
         {Case{"path mode", true, "Move Centre"}, Case{"positions", false, "Move"}}) {
        SCOPED_TRACE(c.what);
        EditedScene<CNodeTransform> e;
        if (c.path_mode) {
            // The mode is set before shape_transform, whose open() then builds the glyph fetched
            // below with the column already in that mode.
            put_in_path_mode(e.node->inq_pos_subcolumn());
            e.refresh_sheet();
        }
        shape_transform(e);
        auto* glyph = dynamic_cast<DWTransformEditGlyph*>(e.glyph());
        ASSERT_NE(glyph, nullptr);
        const Vector2 t0 = e.node->inq_translation(1);
        const Vector2 c0 = e.node->inq_centre(1);
        // The handle stands at the position plus the centre; with a position of (7, 9) and a
        // centre of (20, -10) that is (27, -1).
        const Vector2 handle = glyph->inq_centre_handle();
        EXPECT_NEAR(handle.x, t0.x + c0.x, 1e-9);
        EXPECT_NEAR(handle.y, t0.y + c0.y, 1e-9);
        const Matrix44 picture = e.node->inq_node_transform(1);
        const KRVString history = e.undo_label();

        // Picked on the handle: the handle wins over the body.
        EXPECT_DOUBLE_EQ(glyph->get_selection_distance(handle, 0, false), 0.0);
        ASSERT_TRUE(glyph->inq_centre_picked());
        EXPECT_EQ(glyph->inq_state_last_picked(), 1);
        EXPECT_FALSE(glyph->inq_tag_will_drag());
        GlyphInstance instance = e.instance();
        const Matrix44 drag = canvas_drag_of(instance, translation(25, -15));
        instance.prepare_for_drag();
        instance.drag(drag);
        instance.finished_drag(drag);

        const Vector2 h = handle + Vector2(25, -15);
        const Vector2 t1 = e.node->inq_translation(1);
        const Vector2 c1 = e.node->inq_centre(1);
        EXPECT_EQ(e.undo_label(), KRVString(c.label));
        // In path mode the position is left to the path, so the centre takes the whole move of
        // (25, -15) by itself.
        if (c.path_mode) {
            // Only "Center" changes.
            EXPECT_NEAR(t1.x, t0.x, 1e-12);
            EXPECT_NEAR(t1.y, t0.y, 1e-12);
            EXPECT_NEAR(c1.x, c0.x + 25, 1e-9);
            EXPECT_NEAR(c1.y, c0.y - 15, 1e-9);
        } else {
            // The pivot lands on the handle and the picture stays put.
            EXPECT_NEAR(t1.x + c1.x, h.x, 1e-9);
            EXPECT_NEAR(t1.y + c1.y, h.y, 1e-9);
            // The node is turned and scaled, so moving the pivot by the centre alone would shift
            // the picture. The position has to make up the difference and must therefore change as
            // well.
            EXPECT_GT(std::fabs(t1.x - t0.x), 1.0);
            const Matrix44 after = e.node->inq_node_transform(1);
            // The three points do not lie on one line, so if all of them stay put, so does the
            // whole plane under the node's transform.
            for (const Vector2& p : {Vector2(-50, -50), Vector2(50, 10), Vector2(3, 40)}) {
                EXPECT_NEAR((after * p).x, (picture * p).x, 1e-6);
                EXPECT_NEAR((after * p).y, (picture * p).y, 1e-6);
            }
        }
        EXPECT_NEAR(glyph->inq_centre_handle().x, h.x, 1e-9);
        e.s.ui->undo();
        // One undo restores both the centre and the position, so outside path mode the two changes
        // must lie in the same step.
        EXPECT_NEAR(e.node->inq_centre(1).x, c0.x, 1e-12);
        EXPECT_NEAR(e.node->inq_translation(1).x, t0.x, 1e-12);
        EXPECT_EQ(e.undo_label(), history);
    }
}

TEST(TransformEditor, TheBodyIsPickedAtHalfItsDistanceAgainstTheHandle) {
    EditedScene<CNodeTransform> e;
    auto* glyph = dynamic_cast<DWTransformEditGlyph*>(e.glyph());
    ASSERT_NE(glyph, nullptr);
    // The box runs from -50 to 50 with the handle at its middle.
    struct Case {
        Vector2 p;
        double distance;
        bool centre;
    };
    // Distances are squares. At (0, 45) the handle is 45 away, which makes 2025, so the body wins
    // with its 12.5. Halving favours the body, yet close to the middle the handle is still nearer.
    const Case cases[] = {
        {Vector2(0, 45), 12.5, false},  // 5 from the top side: 25 / 2
        {Vector2(0, 3), 9.0, true},     // the handle's 9 beats the body's 1129.5
        {Vector2(0, 0), 0.0, true},     // on the handle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p.y);
        EXPECT_NEAR(glyph->get_selection_distance(c.p, 0, false), c.distance, 1e-9);
        EXPECT_EQ(glyph->inq_centre_picked(), c.centre);
    }
    // Another glyph kind's pick type leaves the body out; the handle stays.
    EXPECT_NEAR(glyph->get_selection_distance(Vector2(0, 45), 101, false), 2025.0, 1e-9);
    EXPECT_GE(glyph->get_selection_distance(Vector2(0, 45), 100, false), 0.0);
}

TEST(TranslateEditor, ABodyDragMovesItOutsidePathModeAndNothingInIt) {
    for (const bool path_mode : {false, true}) {
        SCOPED_TRACE(path_mode ? "path mode" : "positions");
        EditedScene<CNodeTranslate> e;
        if (path_mode) {
            put_in_path_mode(e.node->inq_translate_subcolumn());
            e.refresh_sheet();
            // Opened again so that the glyph is built with the column in path mode; the instance
            // used for the drag is fetched after this.
            e.s.open();
        }
        const Vector2 before = e.node->inq_translation(1);
        // Read after the switch to path mode, so that only what the drag itself records can make a
        // difference.
        const KRVString history = e.undo_label();
        GlyphInstance instance = e.instance();
        const Matrix44 drag = canvas_drag_of(instance, translation(-20, 10));
        instance.prepare_for_drag();
        instance.drag(drag);
        instance.finished_drag(drag);
        const Vector2 after = e.node->inq_translation(1);
        EXPECT_NEAR(after.x - before.x, path_mode ? 0 : -20, 1e-9);
        EXPECT_NEAR(after.y - before.y, path_mode ? 0 : 10, 1e-9);
        EXPECT_EQ(e.undo_label(), path_mode ? history : KRVString("Move"));
    }
}

TEST(CameraEditor, ThePositionHandleIsPickedOnlyOutsidePathMode) {
    for (const bool path_mode : {false, true}) {
        SCOPED_TRACE(path_mode ? "path mode" : "positions");
        EditedScene<CNodeTransform> e;
        CNodeCamera* camera = e.s.camera_node;
        if (path_mode) {
            put_in_path_mode(camera->inq_pos_subcolumn());
            e.refresh_sheet();
            e.s.open();
        }
        auto* glyph = dynamic_cast<DWCameraEditGlyph*>(e.s.frames()->lookup_node(camera));
        ASSERT_NE(glyph, nullptr);
        const Vector2 handle = glyph->inq_handle();
        // The pick is made exactly on the handle, where the handle's own distance is 0, so any
        // larger answer must come from another part of the glyph.
        const double d = glyph->get_selection_distance(handle, 0, false);
        EXPECT_EQ(glyph->inq_centre_picked(), !path_mode);
        if (path_mode) {
            // The body's answer, not the handle's 0.
            EXPECT_GT(d, 0.0);
        } else {
            EXPECT_DOUBLE_EQ(d, 0.0);
        }
    }
}

TEST(CameraEditor, DraggingThePositionHandleMovesTheCameraInOneMoveStep) {
    EditedScene<CNodeTransform> e;
    CNodeCamera* camera = e.s.camera_node;
    auto* glyph = dynamic_cast<DWCameraEditGlyph*>(e.s.frames()->lookup_node(camera));
    ASSERT_NE(glyph, nullptr);
    const Vector2 before = camera->inq_camera_position(1);
    // Picking comes first because the glyph calls below move whatever part was picked last.
    glyph->get_selection_distance(glyph->inq_handle(), 0, false);
    ASSERT_TRUE(glyph->inq_centre_picked());
    const Matrix44 m = translation(12, -8);
    // The drag is passed straight to the glyph, without an instance or a tool. This call announces
    // the move and leaves the camera in place; dw_glyph_transform then carries it out and records
    // the step.
    glyph->dw_glyph_will_drag(m);
    EXPECT_DOUBLE_EQ(camera->inq_camera_position(1).x, before.x);
    glyph->dw_glyph_transform(&m);
    EXPECT_NEAR(camera->inq_camera_position(1).x, before.x + 12, 1e-9);
    EXPECT_NEAR(camera->inq_camera_position(1).y, before.y - 8, 1e-9);
    EXPECT_EQ(e.undo_label(), KRVString("Move"));
}

// The node editor's path sub-editor feeds the transform glyph: in path mode
// it shows one curve glyph per segment of the path, follows the path's
// steps being undone and redone, and a body drag moves nothing.
TEST(TransformEditor, InPathModeTheGlyphShowsThePathAndBodyDragsMoveNothing) {
    for (const int segments : {1, 2}) {
        SCOPED_TRACE(segments);
        EditedScene<CNodeTransform> e;
        // The path is written before the glyph is fetched, so the glyph found below already has to
        // show it.
        give_path(e, segments);
        auto* glyph = dynamic_cast<DWTransformEditGlyph*>(e.glyph());
        ASSERT_NE(glyph, nullptr);
        ASSERT_NE(glyph->inq_path_editor(), nullptr);
        ASSERT_NE(glyph->inq_edit_set(), nullptr);
        EXPECT_TRUE(glyph->inq_path_shown());
        EXPECT_EQ(glyph->inq_edit_set()->inq_number_of_squidges(), segments);
        EXPECT_EQ(curve_glyphs(glyph), segments);
        EXPECT_EQ(e.undo_label(), KRVString("Path"));

        const Vector2 before = e.node->inq_translation(1);
        GlyphInstance instance = e.instance();
        const Matrix44 drag = canvas_drag_of(instance, translation(25, -5));
        instance.prepare_for_drag();
        instance.drag(drag);
        instance.finished_drag(drag);
        EXPECT_NEAR(e.node->inq_translation(1).x, before.x, 1e-9);
        EXPECT_NEAR(e.node->inq_translation(1).y, before.y, 1e-9);
        // The newest step is still the path's own, so the body drag has added none on top of it.
        EXPECT_EQ(e.undo_label(), KRVString("Path"));

        // The path's step undone takes its curves off the glyph; redone,
        // they come back.
        e.s.ui->undo();
        EXPECT_EQ(curve_glyphs(glyph), 0);
        e.s.ui->redo();
        EXPECT_EQ(curve_glyphs(glyph), segments);
    }
}

// A rotate drag on the camera shows the camera marks turned where the
// camera would go; when the drag ends, all of that preview is asked to be
// redrawn, however little of the camera's rectangle its inputs cover
// (here none: the camera has no inputs), so none of it stays on screen.
// Not yet mended: at a quarter turn and more the release asks for the
// unturned camera rectangle only, so the turned marks' corners stay.
TEST(CameraEditor, DISABLED_TheTurnedMarksOfARotateDragAreRedrawnAwayAtTheRelease) {
    // The turns are 30 degrees, 90 degrees and about 143 degrees, one below a quarter turn, one at
    // it and one beyond. GoogleTest skips a test with the DISABLED_ prefix unless it is told to
    // run such tests.
    for (double turn : {kPi / 6, kPi / 2, 2.5}) {
        EditedScene<CNodeTransform> e;
        CNodeCamera* camera = e.s.camera_node;
        EditToolRig rig(e.s.camera(), e.s.instance_of({camera}), true);
        ASSERT_NE(dynamic_cast<DWCameraEditGlyph*>(rig.tool->inq_target_glyph()), nullptr);
        const Vector2 c = rig.centre();
        rig.press(polar(c, 100, 0));
        rig.move(polar(c, 100, turn));
        RecordingPainter preview;
        // The tool is drawn by itself into an empty painter, so the box gathered below covers the
        // preview and nothing else of the scene.
        rig.tool->draw_self(&preview);
        BoundingBox drawn;
        for (const RecordingPainter::Item& item : preview.inq_items()) {
            drawn.add(item.bounds);
        }
        ASSERT_FALSE(drawn.is_empty()) << turn;

        // Whatever the press and the move have asked for is dropped here, so that the area read
        // below comes from the release alone.
        e.s.canvas->clear_pending_redraw();
        rig.release(polar(c, 100, turn));
        EXPECT_NEAR(degrees(camera->inq_camera_angle(1)), degrees(turn), 1e-6);
        const BoundingBox redrawn = e.s.canvas->inq_redraw_area();
        // Either a redraw of everything or an area that holds the drawn box will do. Both boxes
        // are upright, so an area that holds the lowest and the highest corner holds all that lies
        // between them.
        EXPECT_TRUE(e.s.canvas->inq_redraw_all_pending() ||
                    (!redrawn.is_empty() && redrawn.is_inside(drawn.inq_min()) &&
                     redrawn.is_inside(drawn.inq_max())))
            << "turn " << turn;
    }
}
