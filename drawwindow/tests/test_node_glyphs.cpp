// Node glyphs: tag geometry on the box border, picking, the compositor's
// box and planes, what the box and tag modes show, selection reaching the
// scene-graph window, and tag drags.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/OrvaneColourPrefs.h"
#include "compositor/core/CNodeCatagory.h"
#include "compositor/core/CNodeDescriptor.h"
#include "drawwindow/DWCompositorGlyph.h"
#include "drawwindow/DWNodeColourPrefs.h"
#include "drawwindow/DWNodeGlyphTag.h"
#include "drawwindow/DWSrcNodeGlyph.h"
#include "drawwindow/ViewChangedWatcher.h"
#include "drawwindow/tests/DWTestSupport.h"
#include "platform/panelkit/RecordingPainter.h"

namespace {

// The box (0, 0) to (4, 2): C0 (4, 2), C1 (4, 0), C2 (0, 0), C3 (0, 2).
const Vector2 kBox[4] = {Vector2(4, 2), Vector2(4, 0), Vector2(0, 0), Vector2(0, 2)};

// output <- {camera, left <- image, right <- image2}: no view node, so the
// view is the identity.
struct GlyphScene : DWScene {
    GlyphScene() : DWScene(false) {
        image = add_dw_node<BoxSource>(graph);
        image->box = BoundingBox(Vector2(100, 100), Vector2(200, 150));
        image2 = add_dw_node<BoxSource>(graph);
        image2->box = BoundingBox(Vector2(300, 100), Vector2(400, 200));
        left = add_dw_node<TestTransform>(graph);
        connect(graph, image, left);
        connect(graph, left, output);
        connect(graph, image2, output);
        open();
    }
    // Draws the glyph as the canvas would, in the space it draws in.
    void draw(DWNodeGlyph* glyph, RecordingPainter& painter) {
        painter.set_transform(glyph->inq_instance_transform());
        glyph->do_draw_self(&painter);
    }
    int tags_drawn(DWNodeGlyph* glyph) {
        RecordingPainter painter;
        draw(glyph, painter);
        return painter.count(RecordingPainter::Text);
    }
    int boxes_drawn(DWNodeGlyph* glyph) {
        RecordingPainter painter;
        draw(glyph, painter);
        return painter.count(RecordingPainter::Stroke) - painter.count(RecordingPainter::Text);
    }
    BoxSource* image = nullptr;
    BoxSource* image2 = nullptr;
    TestTransform* left = nullptr;
};

bool display_selected(CNode* node) {
    return node->inq_display_node() != nullptr && node->inq_display_node()->is_selected();
}

}  // namespace

TEST(NodeGlyphTag, PositionsMapToPointsOnTheBorder) {
    struct Case {
        double pos;
        Vector2 point;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {0, Vector2(4, 2)},    {0.5, Vector2(4, 1)},     {1.5, Vector2(2, 0)},
        {2.5, Vector2(0, 1)},  {3.5, Vector2(2, 2)},      // the middle of the top side
        {4.5, Vector2(2, 2)},                             // side 3 at 0.5
        {7.25, Vector2(1, 2)}, {-0.25, Vector2(4, 0.5)},  // side 0 at 0.75
        {nan, Vector2(4, 2)},  {inf, Vector2(4, 2)},     {-inf, Vector2(4, 2)},
    };
    for (const Case& c : cases) {
        const Vector2 p = DWNodeGlyphTag::point_of(kBox, false, c.pos);
        EXPECT_NEAR(p.x, c.point.x, 1e-12) << c.pos;
        EXPECT_NEAR(p.y, c.point.y, 1e-12) << c.pos;
    }
    EXPECT_EQ(DWNodeGlyphTag::point_of(kBox, true, 2.5), Vector2(0, 0));
    int side = -1;
    double fraction = -1;
    DWNodeGlyphTag::split_position(4.5, &side, &fraction);
    EXPECT_EQ(side, 3);
    EXPECT_DOUBLE_EQ(fraction, 0.5);
}

TEST(NodeGlyphTag, PointsMapToTheNearestSideWithTheFractionBelowOne) {
    struct Case {
        Vector2 q;
        double pos;
    };
    const Case cases[] = {
        {Vector2(5, 1), 0.5},      // right of the right side
        {Vector2(2, -3), 1.5},     // below the bottom
        {Vector2(-1, 1.5), 2.75},  // left of the left side
        {Vector2(1, 2.5), 3.25},   // above the top
        {Vector2(2, 1.9), 3.5},    // inside, nearest the top
        // Past the bottom-right corner, down the right side's line: the tag
        // stops on the corner, at the start of the bottom side.
        {Vector2(4, -1), 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(DWNodeGlyphTag::position_of(kBox, false, c.q), c.pos, 1e-12);
    }
    EXPECT_EQ(DWNodeGlyphTag::position_of(kBox, true, Vector2(3, 3)), 0);
    // Around the box, no position reaches the end of its side.
    for (double a = 0; a < 2 * M_PI; a += 0.05) {
        const Vector2 q(2 + 10 * std::cos(a), 1 + 10 * std::sin(a));
        const double pos = DWNodeGlyphTag::position_of(kBox, false, q);
        EXPECT_LE(pos - std::floor(pos), 0.99999) << a;
        EXPECT_LT(pos, 4) << a;
    }
}

TEST(NodeGlyphTag, LabelsHangOutsideTheSideTheySitOn) {
    // Quadrants: 0 left and up, 1 left and down, 2 right and down, 3 right
    // and up.
    struct Case {
        double pos;
        Matrix44 view;
        int quadrant;
    };
    Matrix44 mirror;
    mirror.set_scale(Vector3(-1, 1, 1));
    const Case cases[] = {
        {0.5, Matrix44(), 2},
        {1.5, Matrix44(), 1},
        {2.5, Matrix44(), 0},
        {3.5, Matrix44(), 3},
        // Mirrored left to right, the right side shows on the left and its
        // label hangs further left; the top's label still hangs above.
        {0.5, mirror, 0},
        {3.5, mirror, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DWNodeGlyphTag::quadrant_of(kBox, c.pos, c.view), c.quadrant) << c.pos;
    }
}

TEST(NodeGlyph, PickingMeasuresToTheSidesAndAnswers1e100OnACorner) {
    GlyphScene s;
    DWNodeGlyph* glyph = s.glyph_of(s.image);
    // The box is (100, 100) to (200, 150).
    struct Case {
        Vector2 p;
        double distance;
    };
    const Case cases[] = {
        {Vector2(210, 125), 100},   {Vector2(150, 95), 25},
        {Vector2(150, 140), 100},  // inside, nearest the top
        {Vector2(200, 150), 1e100}, {Vector2(100, 100), 1e100},
        {Vector2(250, 200), 1e100},  // beyond a corner, no foot on a side
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(glyph->get_selection_distance(c.p, 0, false), c.distance);
    }
}

TEST(NodeGlyph, PickFiltersSeparateSourcesFromCompositors) {
    GlyphScene s;
    DWNodeGlyph* source = s.glyph_of(s.image);
    DWNodeGlyph* root = s.frames()->inq_root_glyph();  // three inputs: a box
    DWNodeGlyph* single = s.glyph_of(s.left);          // one input: no box
    ASSERT_TRUE(root->inq_draw_box());
    ASSERT_FALSE(single->inq_draw_box());
    const Vector2 near_source(210, 125);
    const Vector2 near_root = root->inq_dw_bounds().inq_max() + Vector2(5, -10);
    struct Case {
        unsigned type;
        bool source;
        bool root;
    };
    const Case cases[] = {
        {0, true, true}, {103, true, false}, {105, false, true}, {104, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(source->get_selection_distance(near_source, c.type, false) >= 0, c.source)
            << c.type;
        EXPECT_EQ(root->get_selection_distance(near_root, c.type, false) >= 0, c.root) << c.type;
        EXPECT_LT(single->get_selection_distance(near_source, c.type, false), 0) << c.type;
    }
    // A glyph picked in the current cycle is passed over.
    source->set_picked_in_cycle(true);
    EXPECT_LT(source->get_selection_distance(near_source, 0, true), 0);
    EXPECT_GE(source->get_selection_distance(near_source, 0, false), 0);
}

TEST(NodeGlyph, ACompositorWithExactlyOneInputDrawsNoBox) {
    GlyphScene s;
    EXPECT_EQ(s.boxes_drawn(s.glyph_of(s.left)), 0);
    EXPECT_EQ(s.boxes_drawn(s.frames()->inq_root_glyph()), 1);
    EXPECT_EQ(s.boxes_drawn(s.glyph_of(s.image)), 1);
    // The box of the one-input compositor is still its child's.
    EXPECT_EQ(s.glyph_of(s.left)->inq_dw_bounds(), s.glyph_of(s.image)->inq_dw_bounds());
}

TEST(NodeGlyph, AChildAtADepthTurnsTheUnionIntoPlanes) {
    GlyphScene s;
    auto* root = dynamic_cast<DWCompositorGlyph*>(s.frames()->inq_root_glyph());
    DWNodeGlyph* image2 = s.glyph_of(s.image2);
    struct Case {
        double depth;
        bool planes;
    };
    const Case cases[] = {{0.0002, true}, {-0.0002, true}, {0.00005, false}, {0, false}};
    for (const Case& c : cases) {
        image2->set_z_depth(c.depth);
        root->set_dw_bounds();
        if (c.planes) {
            ASSERT_NE(root->inq_mp_bounds(), nullptr) << c.depth;
            EXPECT_TRUE(root->inq_dw_bounds().is_empty());
            ASSERT_EQ(root->inq_mp_bounds()->size(), 3u);  // camera node, left, image2
            // One plane per child, each with the child's box and depth.
            int deep = 0;
            for (const auto& plane : *root->inq_mp_bounds()) {
                if (std::abs(plane->inq_depth() - c.depth) < 1e-9) {
                    ++deep;
                    EXPECT_EQ(plane->inq_bounds(), image2->inq_dw_bounds());
                }
            }
            EXPECT_EQ(deep, 1);
        } else {
            EXPECT_EQ(root->inq_mp_bounds(), nullptr) << c.depth;
            BoundingBox expected = s.glyph_of(s.image)->inq_dw_bounds();
            expected.add(image2->inq_dw_bounds());
            EXPECT_EQ(root->inq_dw_bounds(), expected);
        }
    }
}

TEST(NodeGlyph, PlanesOfAChildCompositorAreCopiedUp) {
    GlyphScene s;
    auto* left = dynamic_cast<DWCompositorGlyph*>(s.glyph_of(s.left));
    auto* root = dynamic_cast<DWCompositorGlyph*>(s.frames()->inq_root_glyph());
    s.glyph_of(s.image)->set_z_depth(0.5);
    left->set_dw_bounds();
    ASSERT_NE(left->inq_mp_bounds(), nullptr);
    root->set_dw_bounds();
    ASSERT_NE(root->inq_mp_bounds(), nullptr);
    bool found = false;
    for (const auto& plane : *root->inq_mp_bounds()) {
        found = found || plane->inq_depth() == 0.5;
    }
    EXPECT_TRUE(found);
}

TEST(NodeGlyph, TheTagModesShowTagsOfAllSelectedOrNoNodes) {
    GlyphScene s;
    DWNodeGlyph* glyph = s.glyph_of(s.image);
    struct Case {
        DW_SHOW_TAGS mode;
        bool selected;
        int tags;
    };
    const Case cases[] = {
        {DW_SHOW_ALL_TAGS, false, 1},
        {DW_SHOW_SELECTED_TAGS, false, 0},
        {DW_SHOW_SELECTED_TAGS, true, 1},
        {DW_SHOW_NO_TAGS, true, 0},
    };
    for (const Case& c : cases) {
        s.graph_window()->unselect_all();
        if (c.selected) {
            s.select_in_graph(s.image);
        }
        s.editor()->set_show_tags(c.mode);
        EXPECT_EQ(s.tags_drawn(glyph), c.tags) << c.mode << " " << c.selected;
    }
}

TEST(NodeGlyph, TheBoxModesShowBoxesOfAllSelectedOrNoNodes) {
    GlyphScene s;
    DWNodeGlyph* glyph = s.glyph_of(s.image);
    struct Case {
        DW_SHOW_BOXES mode;
        bool selected;
        bool drawn;
    };
    const Case cases[] = {
        {DW_SHOW_ALL_BOXES, false, true},
        {DW_SHOW_SELECTED_BOXES, false, false},
        {DW_SHOW_SELECTED_BOXES, true, true},
        {DW_SHOW_NO_BOXES, true, false},
    };
    for (const Case& c : cases) {
        s.graph_window()->unselect_all();
        if (c.selected) {
            s.select_in_graph(s.image);
        }
        s.editor()->set_show_boxes(c.mode);
        EXPECT_EQ(glyph->inq_should_draw(), c.drawn) << c.mode;
        EXPECT_EQ(s.boxes_drawn(glyph), c.drawn ? 1 : 0) << c.mode;
    }
}

TEST(NodeGlyph, BoxesAndTagsTakeTheColoursOfTheNodesState) {
    GlyphScene s;
    DWNodeGlyph* glyph = s.glyph_of(s.image);
    const CNodeDescriptor* desc = s.image->inq_desc();
    const KRVColour category = OrvaneColourPrefs::inq_global_prefs()->inq_colour(
        CNodeCatagory::find_colour_type(desc != nullptr ? desc->inq_catagory_type() : 0), false);
    RecordingPainter painter;
    s.draw(glyph, painter);
    const RecordingPainter::Item* box = painter.find_first(RecordingPainter::Stroke);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->colour, inq_dwnode_colour_prefs()->inq_src_node_colour());
    const RecordingPainter::Item* fill = painter.find_first(RecordingPainter::Fill);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->colour, category);
    ASSERT_EQ(painter.inq_texts().size(), 1u);
    EXPECT_EQ(painter.inq_texts().front(), s.image->inq_name());

    // A temporarily disabled node's tag is grey; a disabled one draws
    // nothing of its own box.
    s.image->set_is_temp_disabled(true);
    glyph->set_bounds();
    RecordingPainter grey;
    glyph->draw_border(&grey, KRVRectangle(Vector2(0, 0), Vector2(1, 1)), KRVColour(1, 0, 0));
    ASSERT_NE(grey.find_first(RecordingPainter::Fill), nullptr);
    EXPECT_EQ(grey.find_first(RecordingPainter::Fill)->colour, KRVColour(0.7));
    s.image->set_is_temp_disabled(false);
    s.image->set_is_disabled(true);
    RecordingPainter white;
    glyph->draw_border(&white, KRVRectangle(Vector2(0, 0), Vector2(1, 1)), KRVColour(1, 0, 0));
    EXPECT_EQ(white.find_first(RecordingPainter::Fill)->colour, KRVColour(1.0));
    glyph->set_bounds();
    EXPECT_TRUE(glyph->inq_dw_bounds().is_empty());
    EXPECT_EQ(s.boxes_drawn(glyph), 0);

    // Selected, the box takes the selected colour.
    s.image->set_is_disabled(false);
    glyph->set_bounds();
    s.instance_of({s.left, s.image}).select(1);
    RecordingPainter selected;
    s.draw(glyph, selected);
    EXPECT_EQ(selected.find_first(RecordingPainter::Stroke)->colour,
              inq_dwnode_colour_prefs()->inq_src_node_selected_colour());
}

TEST(NodeGlyph, SelectedCompositorsGetADarkGreenBoxOverEverything) {
    GlyphScene s;
    DWNodeGlyph* root = s.frames()->inq_root_glyph();
    RecordingPainter before;
    root->do_draw_self_selected(&before);
    EXPECT_EQ(before.count(RecordingPainter::Stroke), 0);
    s.instance_of({}).select(1);
    RecordingPainter after;
    after.set_transform(root->inq_instance_transform());
    root->do_draw_self_selected(&after);
    ASSERT_NE(after.find_first(RecordingPainter::Stroke), nullptr);
    EXPECT_EQ(after.find_first(RecordingPainter::Stroke)->colour, KRVColour(0, 0.5, 0));
}

TEST(NodeGlyph, SelectingAGlyphSelectsJustItsNodeInTheSceneGraph) {
    GlyphScene s;
    s.select_in_graph(s.output);
    s.select_in_graph(s.camera_node);
    ASSERT_TRUE(display_selected(s.output));
    GlyphInstance image = s.instance_of({s.left, s.image});
    ASSERT_TRUE(image.select(1));
    EXPECT_TRUE(display_selected(s.image));
    EXPECT_FALSE(display_selected(s.output));
    EXPECT_FALSE(display_selected(s.camera_node));
    EXPECT_EQ(s.editor()->inq_dw_selected_node(), s.image);
    EXPECT_TRUE(s.editor()->inq_is_restricted_light_box());
    EXPECT_FALSE(s.editor()->inq_is_restricted_fielding());

    image.unselect();
    EXPECT_FALSE(display_selected(s.image));
    EXPECT_EQ(s.editor()->inq_dw_selected_node(), nullptr);
    EXPECT_FALSE(s.editor()->inq_is_restricted_light_box());
}

TEST(NodeGlyph, TheSceneGraphsSelectionIsFollowedAtTheNextUpdate) {
    GlyphScene s;
    s.canvas->update();
    s.select_in_graph(s.image2);
    s.canvas->update();
    ASSERT_EQ(s.camera()->inq_selection_list().size(), 1u);
    EXPECT_EQ(s.camera()->inq_selection_list().front()->inq_glyph(), s.glyph_of(s.image2));
    // Two nodes selected in the scene graph: the drawing window lets go,
    // and the scene graph keeps both.
    s.select_in_graph(s.image);
    s.image2->set_is_selected(true);
    if (s.image2->inq_display_node() != nullptr) {
        s.image2->inq_display_node()->set_selected(true);
    }
    s.graph->selection_changed();
    s.canvas->update();
    EXPECT_TRUE(s.camera()->inq_selection_list().empty());
    EXPECT_TRUE(display_selected(s.image2));
}

TEST(NodeGlyph, ATagDragMovesTheTagAndMarksTheSceneAsNeedingSaving) {
    GlyphScene s;
    DWNodeGlyph* glyph = s.glyph_of(s.image);
    s.image->set_dw_tag_pos(3.5);  // the middle of the top side
    RecordingPainter painter;
    s.draw(glyph, painter);
    const KRVRectangle label = glyph->inq_tag()->inq_label().inq_rect();
    ASSERT_FALSE(label.is_empty());
    // The label hangs above the top side, its anchor at the side's middle.
    EXPECT_NEAR(glyph->inq_tag()->inq_label().inq_anchor().x, 150, 1e-9);
    EXPECT_NEAR(label.inq_bottom(), 150, 1e-9);
    s.scene->set_just_saved();
    ASSERT_FALSE(s.scene->inq_needs_saving());
    KRVString before_label("Undo ");
    const bool could_undo = s.ui->can_undo(&before_label);

    const Vector2 on_label = glyph->inq_instance_transform().inverse() * label.inq_centre();
    EXPECT_EQ(glyph->get_selection_distance(on_label, 0, false), 0);
    EXPECT_TRUE(glyph->inq_tag_hit());
    GlyphInstance instance = s.instance_of({s.left, s.image});
    ASSERT_TRUE(instance.select(2));
    EXPECT_TRUE(glyph->inq_is_dragging_tag());
    EXPECT_EQ(glyph->inq_type_last_picked(), 1);
    // Dragged right and down onto the right side: (150, 150) to (200, 125).
    const Matrix44 drag = translation(50, -25);
    glyph->transform(&drag);
    EXPECT_FALSE(glyph->inq_is_dragging_tag());
    EXPECT_NEAR(s.image->inq_dw_tag_pos(), 0.5, 1e-12);
    EXPECT_TRUE(s.scene->inq_needs_saving());
    KRVString after_label("Undo ");
    EXPECT_EQ(s.ui->can_undo(&after_label), could_undo);
    EXPECT_EQ(after_label, before_label);
}

TEST(NodeGlyph, ATagDraggedPastACornerStopsShortOfTheSidesEnd) {
    GlyphScene s;
    DWNodeGlyph* glyph = s.glyph_of(s.image);
    struct Case {
        Vector2 by;
        double pos;
    };
    // From the middle of the right side (200, 125), box (100, 100) to
    // (200, 150).
    const Case cases[] = {
        // Just past the bottom-right corner: on the corner, the bottom
        // side's start.
        {Vector2(0, -50), 1.0},
        // So far down that both sides meet the corner at the same distance:
        // the first side keeps it, at 0.99999 of its length.
        {Vector2(0, -1e13), 0.99999},
    };
    for (const Case& c : cases) {
        s.image->set_dw_tag_pos(0.5);
        GlyphInstance instance = s.instance_of({s.left, s.image});
        RecordingPainter painter;
        s.draw(glyph, painter);
        const Vector2 on_label = glyph->inq_instance_transform().inverse() *
                                 glyph->inq_tag()->inq_label().inq_rect().inq_centre();
        ASSERT_EQ(glyph->get_selection_distance(on_label, 0, false), 0);
        ASSERT_TRUE(instance.select(2));
        const Matrix44 drag = translation(c.by.x, c.by.y);
        glyph->transform(&drag);
        EXPECT_NEAR(s.image->inq_dw_tag_pos(), c.pos, 1e-12);
        instance.unselect();
    }
}

TEST(NodeGlyph, AColumnChangeAtTheFrameRerendersAndOneElsewhereDoesNot) {
    GlyphScene s;
    struct Watcher : ViewChangedWatcher {
        using ViewChangedWatcher::ViewChangedWatcher;
        void view_changed() override { ++changes; }
        int changes = 0;
    } watcher(s.editor());
    DWNodeGlyph* glyph = s.glyph_of(s.image);
    glyph->range_changed(5, 9);
    EXPECT_EQ(watcher.changes, 0);
    glyph->range_changed(1, 1);
    EXPECT_EQ(watcher.changes, 1);
}

TEST(NodeGlyph, TheSelectedGlyphIsSelectedAgainAfterARebuild) {
    GlyphScene s;
    ASSERT_TRUE(s.instance_of({s.left, s.image}).select(1));
    s.canvas->update();
    auto* extra = add_dw_node<BoxSource>(s.graph);
    connect(s.graph, extra, s.output);
    s.canvas->update();
    ASSERT_NE(s.glyph_of(extra), nullptr);  // rebuilt
    ASSERT_EQ(s.camera()->inq_selection_list().size(), 1u);
    EXPECT_EQ(s.camera()->inq_selection_list().front()->inq_glyph(), s.glyph_of(s.image));
    EXPECT_EQ(s.editor()->inq_dw_selected_node(), s.image);

    // Unselected in the scene graph meanwhile: not selected again.
    s.graph_window()->unselect_all();
    s.canvas->update();
    auto* more = add_dw_node<BoxSource>(s.graph);
    connect(s.graph, more, s.output);
    s.canvas->update();
    EXPECT_TRUE(s.camera()->inq_selection_list().empty());
    EXPECT_EQ(s.editor()->inq_dw_selected_node(), nullptr);
}

TEST(NodeGlyph, ADeletedSelectedNodeIsNeverReachedThroughItsOldGlyph) {
    // The update pass brings the selection in step after the rebuild, and a
    // paint that comes first rebuilds before it draws (sanitizer builds
    // report a glyph reaching its deleted node).
    for (bool paint_first : {false, true}) {
        GlyphScene s;
        ASSERT_TRUE(s.instance_of({s.left, s.image}).select(1));
        s.canvas->update();
        s.delete_node(s.image);
        s.graph->selection_changed();
        ASSERT_TRUE(s.editor()->inq_rebuild_pending());
        if (paint_first) {
            RecordingPainter painter;
            s.canvas->display(painter, s.canvas->inq_area());
            EXPECT_FALSE(s.editor()->inq_rebuild_pending());
        }
        s.canvas->update();
        EXPECT_FALSE(s.editor()->inq_rebuild_pending());
        EXPECT_TRUE(s.camera()->inq_selection_list().empty());
        EXPECT_EQ(s.editor()->inq_dw_selected_node(), nullptr);
        EXPECT_EQ(s.frames()->inq_glyph_list().size(),
                  5u);  // camera, output, camera node, left, image2
    }
}

TEST(NodeGlyphTag, ALabelUnderATransformThatCannotBeInvertedIsPlacedWithTheIdentity) {
    GlyphScene s;
    DWNodeGlyph* glyph = s.glyph_of(s.image);
    RecordingPainter painter;
    painter.set_transform(scaling(0));
    testing::internal::CaptureStderr();
    glyph->draw_border(&painter, KRVRectangle(Vector2(100, 100), Vector2(200, 150)),
                       KRVColour(1, 0, 0));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Invert failed for glyph in DWNodeGlyphTag\n"), std::string::npos);
    EXPECT_EQ(painter.count(RecordingPainter::Text), 1);
}
