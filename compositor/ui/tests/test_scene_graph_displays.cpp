// The scene-graph displays on a canvas without a window: what installing a
// graph shows, node sizes at each zoom level, label wrapping, and how wires
// are drawn and picked in each of their styles.

#include <gtest/gtest.h>

#include "compositor/affine/CNodeCamera.h"
#include "compositor/ui/NodeOutlineColours.h"
#include "compositor/ui/NodeRenderer.h"
#include "compositor/ui/TextLines.h"
#include "compositor/ui/tests/SceneGraphTestSupport.h"
#include "platform/panelkit/KRVFont.h"
#include "platform/panelkit/RecordingPainter.h"

namespace {

// Gives the painter the canvas's current view before drawing the full area. The painter keeps what
// it has recorded, so a test that draws twice clears it in between.
void draw(ShownGraph& g, RecordingPainter& painter) {
    painter.set_view(g.canvas.inq_zoom_xy(), g.canvas.inq_zoom(), g.canvas.inq_s_area());
    g.canvas.display(painter, g.canvas.inq_area());
}

// Strokes drawn in a colour (within a small tolerance).
int strokes_in(const RecordingPainter& painter, const KRVColour& c) {
    int n = 0;
    for (const RecordingPainter::Item& item : painter.inq_items()) {
        // Fills and texts in the same colour do not count. The tolerance of 0.01 on each channel
        // lets a rounded 0.667 match 0.666666667.
        if (item.kind == RecordingPainter::Stroke &&
            std::abs(item.colour.inq_red() - c.inq_red()) < 0.01 &&
            std::abs(item.colour.inq_green() - c.inq_green()) < 0.01 &&
            std::abs(item.colour.inq_blue() - c.inq_blue()) < 0.01) {
            ++n;
        }
    }
    return n;
}

// Finds the display of the first wire into a node. Null means either that the input has no
// connection or that its connection is not shown, so after removal the wire can be gone from view
// while the connection remains.
DisplayConnection* wire_into_scene_graph_displays(CNode* node) {
    auto* c = static_cast<CNodeConnection*>(input_of(node)->inq_connections_list()->inq_first());
    return c != nullptr ? c->inq_display_connection() : nullptr;
}

// A transform that shows none of its inputs.
class InputlessTransform : public CNodeTransform {
  public:
    // The input channel itself still exists and takes connections; it is just not counted as
    // visible, which is the case the blue wire needs.
    int inq_n_vis_input_channels() const override { return 0; }
};

}  // namespace

TEST(SceneGraphInstall, ShowsEveryNodeAndWireAndEmptiesOnRemoval) {
    ShownGraph g;
    EXPECT_EQ(g.count(29), 3);
    EXPECT_EQ(g.count(30), 2);
    for (CNode* node : {static_cast<CNode*>(g.output), static_cast<CNode*>(g.transform),
                        static_cast<CNode*>(g.image)}) {
        ASSERT_NE(node->inq_display_node(), nullptr);
        EXPECT_FALSE(node->inq_display_node()->inq_bounds().is_empty());
    }
    // Nodes draw underneath the wires.
    EXPECT_EQ(g.canvas.inq_first_graphic()->inq_DG_type(), 29);
    EXPECT_EQ(g.canvas.inq_last_graphic()->inq_DG_type(), 30);

    // Clearing the canvas must also clear the pointers that nodes and connections hold to their
    // displays, or they would point at graphics that are gone.
    g.canvas.remove_displays();
    EXPECT_EQ(g.canvas.inq_num_graphics(), 0);
    EXPECT_EQ(g.output->inq_display_node(), nullptr);
    EXPECT_EQ(wire_into_scene_graph_displays(g.output), nullptr);
}

TEST(SceneGraphInstall, AHiddenRootIsStillShownButOtherHiddenNodesAreNot) {
    // Built without displays, so that hiding and grouping are in place before install_displays
    // decides what to show.
    ShownGraph g(false);
    g.output->set_is_hidden(true);
    g.image->add_to_group(g.transform);
    g.image->set_is_hidden(true);
    g.canvas.install_displays();
    EXPECT_NE(g.output->inq_display_node(), nullptr);
    EXPECT_EQ(g.image->inq_display_node(), nullptr);
    EXPECT_EQ(g.count(29), 2);
    // Every connection keeps a wire display, folded when its node is hidden.
    EXPECT_EQ(g.count(30), 2);
}

TEST(NodeRendering, SizesFollowTheZoomLevelAndTheChannels) {
    ShownGraph g;
    NodeRenderer& renderer = g.transform->inq_display_node()->inq_renderer();
    ASSERT_EQ(g.context->inq_zoom_level(), 1);
    EXPECT_DOUBLE_EQ(renderer.inq_height(), NodeRenderer::title_font().inq_font_height() + 4);

    // The argument counts from zero and the zoom level from one, so select_level(1) leads to level
    // 2.
    g.context->inq_zoom_graphic()->select_level(1);
    // The renderer's size is worked out by set_bounds, so it has to run again after the level
    // changes.
    g.transform->inq_display_node()->set_bounds();
    EXPECT_EQ(g.context->inq_zoom_level(), 2);
    EXPECT_DOUBLE_EQ(renderer.inq_height(), 14);
    // The node's own height is not the renderer's: here the node answers 16 where its renderer
    // answers 14.
    EXPECT_DOUBLE_EQ(g.transform->inq_height(), 16);

    // An input that orders its data needs 30 for each connection.
    auto* camera = make_node<CNodeCamera>(g.graph, Vector2(200, 0));
    for (int i = 0; i < 3; ++i) {
        CNode* card = make_node<CNodeScreen>(g.graph, Vector2(200 + 60 * i, -80));
        g.graph->make_connection(output_of(card), input_of(camera), true);
    }
    auto* display = new DisplayCNode(camera, g.context.get());
    g.canvas.add_graphic(display);
    display->set_bounds();
    ASSERT_TRUE(input_of(camera)->inq_can_order_data());
    // Three connections at 30 each make 3 * 30 = 90, and the node's width further down may not be
    // less than that row.
    EXPECT_DOUBLE_EQ(display->inq_renderer().channels_width(camera->inq_inputs()), 90);
    EXPECT_DOUBLE_EQ(display->inq_renderer().channels_width(camera->inq_outputs()), 50);
    EXPECT_GE(display->inq_renderer().inq_width(), 90);
}

TEST(NodeRendering, TitleOfAModifiedMacroMemberStartsWithAStar) {
    ShownGraph g;
    DisplayCNode* display = g.image->inq_display_node();
    const KRVString plain = display->inq_renderer().title_text();
    EXPECT_NE(plain.c_str()[0], '*');
    // Outside a macro a column change marks nothing.
    display->column_changed();
    EXPECT_EQ(display->inq_renderer().title_text(), plain);
    // The star needs both: the output channel marked as inside a macro, and a column change
    // reported after that. The same report before the mark left the title plain.
    output_of(g.image)->set_is_in_macro(true);
    display->column_changed();
    EXPECT_EQ(display->inq_renderer().title_text(), KRVString("*") + plain);
}

TEST(NodeRendering, LevelOneDrawsTheTitleAndLevelThreeOnlyBoxes) {
    ShownGraph g;
    RecordingPainter painter;
    draw(g, painter);
    const std::vector<KRVString> texts = painter.inq_texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        g.transform->inq_display_node()->inq_renderer().title_text()),
              texts.end());

    g.context->inq_zoom_graphic()->select_level(2);
    // After a level change the nodes are laid out again before drawing, so that their sizes belong
    // to the new level.
    g.canvas.relayout_nodes();
    painter.clear();
    draw(g, painter);
    EXPECT_TRUE(painter.inq_texts().empty());
}

TEST(TextLines, SplitsAtSpacesAndBreaksLongWords) {
    const KRVFont font(0, 8);
    // Widths are measured with the font itself, so the cases do not depend on its metrics. Eight
    // m's cannot fit in the width of six, which forces the break at the space, while four fit on
    // each line.
    const double w = font.inq_string_width("mmmmmm");
    struct Case {
        const char* text;
        double width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"ab cd", 1000, {"ab cd"}},
        {"mmmm mmmm", w, {"mmmm", "mmmm"}},
    };
    for (const Case& c : cases) {
        TextLines lines(c.text, font, c.width);
        ASSERT_EQ(lines.inq_number_of_lines(), static_cast<int>(c.lines.size())) << c.text;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(std::string(lines.inq_lines()[i].c_str()), c.lines[i]) << c.text;
        }
    }
    // A word wider than the line breaks with "-" two characters before the
    // overflow.
    TextLines long_word("mmmmmmmmmmmm", font, w);
    ASSERT_GE(long_word.inq_number_of_lines(), 2);
    const std::string first(long_word.inq_lines()[0].c_str());
    EXPECT_EQ(first.back(), '-');
    // The hyphen is left out of the measurement, so the characters before it are what must fit in
    // the width.
    EXPECT_LE(font.inq_string_width(KRVString(first.substr(0, first.size() - 1).c_str())), w);
    std::string joined;
    for (const KRVString& line : long_word.inq_lines()) {
        std::string s(line.c_str());
        // Dropping the hyphens and joining the lines must give back the word, so that no character
        // is lost or doubled at a break.
        joined += s.back() == '-' ? s.substr(0, s.size() - 1) : s;
    }
    EXPECT_EQ(joined, "mmmmmmmmmmmm");
}

// Each line has to take at least one character even when none fits, or the splitting would not
// end. Six characters then give six or seven lines, and an empty text still counts as one line.
TEST(TextLines, AWidthNarrowerThanOneCharacterStillEnds) {
    const KRVFont font(0, 8);
    for (double width : {1.0, 0.0, -5.0}) {
        TextLines lines("abcdef", font, width);
        EXPECT_GE(lines.inq_number_of_lines(), 6) << width;
        EXPECT_LE(lines.inq_number_of_lines(), 7) << width;
    }
    EXPECT_EQ(TextLines("", font, 10).inq_number_of_lines(), 1);
}

TEST(Wires, ColoursFollowTheStateOfTheirEnds) {
    ShownGraph g;
    RecordingPainter painter;
    draw(g, painter);
    // Both wires of the graph are red in their plain state, and selecting one takes it out of this
    // count.
    EXPECT_EQ(strokes_in(painter, KRVColour(1, 0, 0)), 2);

    wire_into_scene_graph_displays(g.output)->set_selected(true);
    painter.clear();
    draw(g, painter);
    EXPECT_EQ(strokes_in(painter, KRVColour(1, 0, 0)), 1);
    // A lower bound, because the highlight colour of node outlines is the same grey within the
    // tolerance and may add strokes of its own.
    EXPECT_GE(strokes_in(painter, KRVColour(0.667)), 1);
    wire_into_scene_graph_displays(g.output)->set_selected(false);

    // Into a collapsed group: green, folded, never picked.
    g.transform->toggle_collapse_state();
    DisplayConnection* into_group = wire_into_scene_graph_displays(g.transform);
    // The group's state changed without the wire being told, so its ends are worked out again
    // before the checks.
    into_group->update_ends();
    EXPECT_EQ(into_group->inq_style(), 1);
    EXPECT_TRUE(into_group->inq_is_folded());
    painter.clear();
    draw(g, painter);
    EXPECT_EQ(strokes_in(painter, KRVColour(0, 1, 0)), 1);
    const Vector2 mid = (into_group->inq_start() + into_group->inq_end()) * 0.5;
    EXPECT_EQ(into_group->inq_pick_priority(mid), 0);
    // Opens the group again, so that the wire is plain before the macro case changes its colour.
    g.transform->toggle_collapse_state();

    // From inside a macro: half-faded red.
    output_of(g.image)->set_is_in_macro(true);
    painter.clear();
    draw(g, painter);
    // Halfway from red to white: green and blue go from 0 to 0.5 and red stays at 1. The wire that
    // leaves the transform is not affected, so the count is one.
    EXPECT_EQ(strokes_in(painter, KRVColour(1, 0.5, 0.5)), 1);
}

TEST(Wires, AWireInsideOneCollapsedGroupIsNeitherDrawnNorPicked) {
    ShownGraph g;
    DisplayConnection* inside = wire_into_scene_graph_displays(g.transform);
    const Vector2 mid = (inside->inq_start() + inside->inq_end()) * 0.5;
    EXPECT_GT(inside->inq_pick_priority(mid), 0);
    // Here the source is also a hidden member of the group, so both ends lie inside it and the
    // style is 2. A collapsed target alone gave style 1, which is still drawn.
    g.transform->toggle_collapse_state();
    g.image->add_to_group(g.transform);
    g.image->set_is_hidden(true);
    EXPECT_EQ(inside->inq_style(), 2);
    RecordingPainter painter;
    painter.set_view(g.canvas.inq_zoom_xy(), g.canvas.inq_zoom(), g.canvas.inq_s_area());
    // Drawn on its own and not through the canvas, so that an empty recording speaks for this wire
    // and no other graphic.
    inside->draw_graphic(&painter);
    EXPECT_EQ(painter.inq_items().size(), 0u);
    EXPECT_EQ(inside->inq_pick_priority(mid), 0);
}

TEST(Wires, EndHandlesOfAShortWireStayWithinHalfItsLength) {
    ShownGraph g;
    DisplayConnection* wire = wire_into_scene_graph_displays(g.transform);
    const double length = wire->inq_start().distance_to(wire->inq_end());
    // Bring the card up so that the wire is 30 units long.
    g.image->set_position(g.image->inq_position() + Vector2(0, length - 30));
    // The display takes over the node's new position first and then works out its bounds, which is
    // what brings the end of the wire along.
    g.image->inq_display_node()->copy_node_position();
    g.image->inq_display_node()->set_bounds();
    ASSERT_NEAR(wire->inq_start().distance_to(wire->inq_end()), 30, 1e-6);
    for (double zoom : {0.25, 1.0, 4.0, 32.0}) {
        g.canvas.set_zoom_no_stack(zoom);
        // Half of 30 is 15, so the two end handles cannot overlap, however far the view is zoomed
        // out.
        EXPECT_LE(wire->inq_end_radius(), 15.0) << zoom;
    }
}

TEST(Wires, FindWireNearSkipsPointsInsideNodes) {
    ShownGraph g;
    DisplayConnection* wire = wire_into_scene_graph_displays(g.transform);
    const Vector2 mid = (wire->inq_start() + wire->inq_end()) * 0.5;
    EXPECT_EQ(DisplayConnection::find_wire_near(g.graph, mid, 4), wire->inq_connection());
    EXPECT_EQ(DisplayConnection::find_wire_near(g.graph, mid + Vector2(50, 0), 4), nullptr);
    // The third point is the middle case the name speaks of: a position inside a node gives no
    // wire, so a drop on a node is not taken for one on a wire.
    EXPECT_EQ(DisplayConnection::find_wire_near(g.graph, g.transform->inq_position(), 4), nullptr);
}

TEST(Wires, AWireIntoAHiddenInputIsBlue) {
    ShownGraph g;
    auto* hidden_in = make_node<InputlessTransform>(g.graph, Vector2(150, -60));
    auto* card = make_node<CNodeScreen>(g.graph, Vector2(150, -120));
    CNodeConnection* c = g.graph->make_connection(output_of(card), input_of(hidden_in), true);
    ASSERT_NE(c, nullptr);
    for (CNode* node : {static_cast<CNode*>(hidden_in), static_cast<CNode*>(card)}) {
        auto* display = new DisplayCNode(node, g.context.get());
        g.canvas.add_graphic(display);
        display->set_bounds();
    }
    auto* wire = new DisplayConnection(c, g.context.get());
    g.canvas.add_graphic(wire);
    // Comes last, once both nodes have displays with bounds for the wire to end on.
    wire->update_ends();
    EXPECT_EQ(wire->inq_style(), 3);
    RecordingPainter painter;
    draw(g, painter);
    EXPECT_EQ(strokes_in(painter, KRVColour(0, 0, 1)), 1);
    // A selected source shows the wire as it is.
    card->inq_display_node()->set_selected(true);
    // No update_ends is needed after the selection: the style is worked out from the state of the
    // ends when it is asked for.
    EXPECT_EQ(wire->inq_style(), 0);
}

TEST(NodeRendering, TheOutputHidesBehindASingleCameraAndShowsWithTwo) {
    ShownGraph g(false);
    // The output fed by a camera only.
    for (KRVObject* c : g.output->inq_in_connections_list()) {
        g.graph->delete_connection(static_cast<CNodeConnection*>(c), true);
    }
    auto* camera = make_node<CNodeCamera>(g.graph, Vector2(0, -40));
    CNodeConnection* into_output =
        g.graph->make_connection(output_of(camera), input_of(g.output), true);
    ASSERT_NE(into_output, nullptr);
    g.canvas.install_displays();
    // Working out the output's bounds is also what decides whether it hides, so this is repeated
    // below after the second camera appears.
    g.output->inq_display_node()->set_bounds();
    EXPECT_TRUE(g.output->inq_display_node()->inq_renderer().inq_hidden_by_rostrum());
    EXPECT_TRUE(g.output->inq_hidden());
    EXPECT_EQ(camera->inq_n_vis_output_channels(), 0);
    // With the output hidden, the camera shows no output channel and the wire between them takes
    // the style that is neither drawn nor picked.
    EXPECT_EQ(into_output->inq_display_connection()->inq_style(), 2);

    // A second shown camera brings the output back.
    auto* second = make_node<CNodeCamera>(g.graph, Vector2(100, -40));
    auto* display = new DisplayCNode(second, g.context.get());
    g.canvas.add_graphic(display);
    display->set_bounds();
    g.output->inq_display_node()->set_bounds();
    EXPECT_FALSE(g.output->inq_display_node()->inq_renderer().inq_hidden_by_rostrum());
    EXPECT_FALSE(g.output->inq_hidden());
    EXPECT_EQ(camera->inq_n_vis_output_channels(), 1);
    EXPECT_EQ(into_output->inq_display_connection()->inq_style(), 0);
}

TEST(NodeOutlineColours, OneSetForTheProgram) {
    const NodeOutlineColours& colours = NodeOutlineColours::inq_colours();
    // Compares addresses, not values, so two calls have to hand out the same object.
    EXPECT_EQ(&colours, &NodeOutlineColours::inq_colours());
    EXPECT_EQ(colours.selected, KRVColour(0.0));
    EXPECT_EQ(colours.normal, KRVColour(0.5));
    EXPECT_EQ(colours.highlight, KRVColour(0.666666667));
    EXPECT_EQ(colours.inchoate, KRVColour(0.5, 0.0, 0.0));
    EXPECT_FALSE(colours.outline_off);
    EXPECT_EQ(NodeRenderer::inchoate_outline(), colours.inchoate);
}
