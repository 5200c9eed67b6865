// The wire cutter and the placement of new nodes: cutting picked wires in
// one step (with the macro warning), dropping a node into a wire, the
// automatic connection of a new node to the node above it, pairing a new
// receiver with the latest transmitter, and the group toggles.

#include <gtest/gtest.h>

#include "compositor/core/tests/GraphFixtures.h"
#include "compositor/null/CNodeUniversalReceiver.h"
#include "compositor/null/CNodeUniversalTransmitter.h"
#include "compositor/ui/AutoLayout.h"
#include "compositor/ui/SceneGraphToolkit.h"
#include "compositor/ui/WireCutterTool.h"
#include "compositor/ui/tests/SceneGraphTestSupport.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVMouseEvent.h"

namespace {

// Automatic layout would move what the tests place.
struct LayoutOff {
    // Keeps the setting it found, so the destructor puts back that value and not simply "on".
    // Guards can therefore nest: an inner one finds false and restores false, and the outermost
    // one brings back the original setting.
    LayoutOff() : was(AutoLayout::is_enabled()) { AutoLayout::set_enabled(false); }
    ~LayoutOff() { AutoLayout::set_enabled(was); }
    bool was;
};

struct Cutting : ShownGraph {
    // The base class is built first, so the context and canvas exist before the toolkit needs
    // them. Layout is off before the toolkit is made, because layout_off is declared ahead of it.
    // The cast gives null if tool 210 is not a wire cutter, which the first test checks.
    Cutting() : toolkit(context.get()) {
        toolkit.set_canvas(&canvas);
        toolkit.activate_tool(210);
        cutter = dynamic_cast<WireCutterTool*>(toolkit.inq_current_tool());
    }
    // The body runs while the toolkit and the base's canvas are both still alive, so the toolkit
    // lets go of the canvas before either is destroyed.
    ~Cutting() { toolkit.set_canvas(nullptr); }

    // Press and release at the same point with no drag between, so the cutter must act on what
    // lies under the point alone.
    void click(const Vector2& p) {
        KRVMouseEvent down(KRVMouseEvent::MouseDown, p);
        cutter->mouse_down(&down);
        KRVMouseEvent up(KRVMouseEvent::MouseUp, p);
        cutter->mouse_up(&up);
    }
    // Halfway between the ends of the wire's display, in canvas coordinates. The wire must have a
    // display.
    static Vector2 middle(CNodeConnection* c) {
        DisplayConnection* wire = c->inq_display_connection();
        return (wire->inq_start() + wire->inq_end()) * 0.5;
    }
    // The label stays empty when there is nothing to undo, so comparing with an empty string tests
    // that no change was recorded.
    KRVString undo_label() const {
        KRVString label;
        mngr.can_undo(&label);
        return label;
    }

    LayoutOff layout_off;
    SceneGraphToolkit toolkit;
    WireCutterTool* cutter = nullptr;
};

// Adds a node to a graph that is already on show. The display is made and put on the canvas by
// hand, and its bounds are set last, once it has a node, a context and a canvas.
template <class N>
DisplayCNode* shown_node(ShownGraph& g, const Vector2& at) {
    auto* node = make_node<N>(g.graph, at);
    auto* display = new DisplayCNode(node, g.context.get());
    g.canvas.add_graphic(display);
    display->set_bounds();
    return display;
}

// Does the same for the test node types, which need register_test_types() to have run. The
// position is set before the display is made, so the bounds are worked out for the right place.
DisplayCNode* shown_test_node(ShownGraph& g, Kind kind, const char* name, const Vector2& at) {
    TGraphNode* node = add_node(*g.graph, kind, name);
    node->set_position(at);
    auto* display = new DisplayCNode(node, g.context.get());
    g.canvas.add_graphic(display);
    display->set_bounds();
    return display;
}

// Looks at input channel 0 alone and returns its first connection, or null when it has none, so
// the node must have an input. Call it again after a cut, an insertion or an undo, since the wire
// may have been replaced.
CNodeConnection* first_input(CNode* node) {
    return node->inq_inputs()->inq_channel(0)->inq_n_connections() > 0
               ? static_cast<CNodeConnection*>(
                     node->inq_inputs()->inq_channel(0)->inq_connections_list()->inq_at(0))
               : nullptr;
}

}  // namespace

TEST(WireCutter, APressAndReleaseOnAWireCutsExactlyItInOneUndoableStep) {
    Cutting g;
    ASSERT_NE(g.cutter, nullptr);
    // The fixture's chain is image -> transform -> output, so the wire into the transform is the
    // lower one and the wire into the output the upper.
    CNodeConnection* lower = first_input(g.transform);
    ASSERT_NE(lower, nullptr);
    g.click(Cutting::middle(lower));
    EXPECT_EQ(input_of(g.transform)->inq_n_connections(), 0);
    EXPECT_EQ(input_of(g.output)->inq_n_connections(), 1);
    EXPECT_EQ(g.undo_label(), KRVString("Break Connections"));
    ASSERT_TRUE(g.mngr.undo());
    EXPECT_EQ(input_of(g.transform)->inq_n_connections(), 1);
    // The count alone would accept a wire from anywhere, so the source is checked as well.
    EXPECT_EQ(first_input(g.transform)->inq_output_channel(), output_of(g.image));
}

TEST(WireCutter, APressOnNothingCutsNothingAndABandCutsTheWiresInside) {
    Cutting g;
    g.click(Vector2(300, 300));
    EXPECT_EQ(input_of(g.transform)->inq_n_connections(), 1);
    EXPECT_EQ(input_of(g.output)->inq_n_connections(), 1);
    EXPECT_EQ(g.undo_label(), KRVString());

    // A band round both wires cuts both in one step.
    KRVMouseEvent down(KRVMouseEvent::MouseDown, Vector2(-100, 100));
    g.cutter->mouse_down(&down);
    // A press that hits no wire starts a band at once, before any drag.
    EXPECT_TRUE(g.cutter->inq_banding());
    // The band covers x -100 to 100 and y -200 to 100, and both wires lie well inside it.
    KRVMouseEvent drag(KRVMouseEvent::MouseDragged, Vector2(100, -200));
    g.cutter->mouse_dragged(&drag);
    KRVMouseEvent up(KRVMouseEvent::MouseUp, Vector2(100, -200));
    g.cutter->mouse_up(&up);
    EXPECT_EQ(input_of(g.transform)->inq_n_connections(), 0);
    EXPECT_EQ(input_of(g.output)->inq_n_connections(), 0);
    // A single undo has to bring back both wires, which shows that they were cut as one change.
    ASSERT_TRUE(g.mngr.undo());
    EXPECT_EQ(input_of(g.transform)->inq_n_connections(), 1);
    EXPECT_EQ(input_of(g.output)->inq_n_connections(), 1);
}

TEST(WireCutter, ABandCutsTheWiresLyingInsideItAndNoneItOnlyCrosses) {
    // The two wires run up the x = 0 line: image -> transform between the
    // boxes at y -120 and -60, transform -> output between -60 and 0.
    struct Case {
        const char* name;
        Vector2 from;
        Vector2 to;
        bool lower_cut;
        bool upper_cut;
    };
    // Only measured, never cut: each case below builds its own graph with the same layout, so the
    // midpoints hold there too. It also keeps automatic layout off until the test ends.
    Cutting probe;
    const Vector2 lower = Cutting::middle(first_input(probe.transform));
    const Vector2 upper = Cutting::middle(first_input(probe.output));
    // A wire is cut only if the band holds its whole length. The thin band is 6 high and spans x
    // -60 to 60, so it crosses the lower wire but leaves both ends outside. The fifth band runs
    // from one midpoint to the other and so holds just half of each wire. The reversed drag shows
    // that the order of the corners does not matter.
    const Case cases[] = {
        {"a thin band across the lower wire", lower + Vector2(-60, 3), lower + Vector2(60, -3),
         false, false},
        {"a band round the lower wire", Vector2(-40, -120), Vector2(40, -60), true, false},
        {"dragged the other way", Vector2(40, -60), Vector2(-40, -120), true, false},
        {"a band round both", Vector2(-40, -120), Vector2(40, 0), true, true},
        {"a band across both, round neither", Vector2(-40, lower.y), Vector2(40, upper.y), false,
         false},
        {"a band beside the wires", Vector2(40, -120), Vector2(120, 0), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cutting g;
        KRVMouseEvent down(KRVMouseEvent::MouseDown, c.from);
        g.cutter->mouse_down(&down);
        ASSERT_TRUE(g.cutter->inq_banding());
        KRVMouseEvent drag(KRVMouseEvent::MouseDragged, c.to);
        g.cutter->mouse_dragged(&drag);
        KRVMouseEvent up(KRVMouseEvent::MouseUp, c.to);
        g.cutter->mouse_up(&up);
        EXPECT_EQ(input_of(g.transform)->inq_n_connections(), c.lower_cut ? 0 : 1);
        EXPECT_EQ(input_of(g.output)->inq_n_connections(), c.upper_cut ? 0 : 1);
        // A band that cuts nothing must also record nothing, or the user would get an undo step
        // without effect.
        if (c.lower_cut || c.upper_cut) {
            EXPECT_EQ(g.undo_label(), KRVString("Break Connections"));
        } else {
            EXPECT_EQ(g.undo_label(), KRVString());
        }
    }
}

TEST(WireCutter, AWireIntoAMacroAsksFirstAndCancelLeavesEveryWire) {
    struct Case {
        int answer;
        int left;
    };
    // Of the three answers only 1 goes ahead with the cut; 0 and -1 both leave the wire in place.
    for (const Case& c : {Case{-1, 1}, Case{0, 1}, Case{1, 0}}) {
        Cutting g;
        KRVScriptedUIServices ui;
        // The answer must be waiting before the click, because the question is asked during it.
        ui.queue_alert_answer(c.answer);
        // The flag sits on the input channel the wire runs into, not on the wire or the node.
        input_of(g.transform)->set_is_in_macro(true);
        g.click(Cutting::middle(first_input(g.transform)));
        ASSERT_EQ(ui.inq_questions().size(), 1u);
        EXPECT_EQ(ui.inq_questions()[0].message,
                  KRVString("Performing this action will break Macro into its constituent "
                            "elements."));
        EXPECT_EQ(ui.inq_questions()[0].title, KRVString("Warning"));
        ASSERT_EQ(ui.inq_questions()[0].choices.size(), 3u);
        EXPECT_EQ(ui.inq_questions()[0].choices[0], KRVString("OK"));
        EXPECT_EQ(ui.inq_questions()[0].choices[1], KRVString("Cancel"));
        EXPECT_EQ(input_of(g.transform)->inq_n_connections(), c.left) << c.answer;
        // The upper wire was not picked and stays whatever the answer.
        EXPECT_EQ(input_of(g.output)->inq_n_connections(), 1);
        input_of(g.transform)->set_is_in_macro(false);
    }
}

TEST(NodePlacement, ANewNodeConnectsToTheNearestNodeAboveOnlyCloseAndInsideItsBox) {
    LayoutOff layout_off;
    struct Case {
        // The card's x is 400 + half_widths * half + extra. If half were 30, the row {1, -1, -60}
        // would put it at x = 429, one unit inside the right edge, and {1, 0, -60} at 430, exactly
        // on it.
        double half_widths;  // across, in half the width of the node above
        double extra;
        double dy;
        bool connected;
    };
    const Case cases[] = {
        {0, 0, -80, false},                       // squared distance 6400: too far
        {0, 0, -60, true},                        // 3600
        {-1, 0, -60, false}, {1, 0, -60, false},  // exactly on an edge
        {1, -1, -60, true},  {-1, 1, -60, true},
    };
    for (const Case& c : cases) {
        ShownGraph g;
        // Far to the side of the fixture's own nodes at x = 0, so that the nearest node above is
        // this one.
        DisplayCNode* above = shown_node<CNodeTransform>(g, Vector2(400, 0));
        const double half = above->inq_node()->inq_width() / 2;
        // Keeps the edge cases about the box and not the distance. At dy -60 the squared distance
        // is at most half * half + 3600, which stays below 5184 (72 squared) only while half is
        // under about 39.8.
        ASSERT_LT(half * half + 3600, 5184);
        DisplayCNode* card =
            shown_node<CNodeScreen>(g, Vector2(400 + c.half_widths * half + c.extra, c.dy));
        card->place_new_node();
        EXPECT_EQ(input_of(above->inq_node())->inq_n_connections(), c.connected ? 1 : 0)
            << c.half_widths << " " << c.extra << " " << c.dy;
        // Undo is tried only where a connection was made, since the other cases have no such
        // change to take back.
        if (c.connected) {
            EXPECT_EQ(first_input(above->inq_node())->inq_output_channel(),
                      output_of(card->inq_node()));
            // Recorded for the adding step to close.
            g.graph->end_change("Add Node");
            ASSERT_TRUE(g.mngr.undo());
            EXPECT_EQ(input_of(above->inq_node())->inq_n_connections(), 0);
        }
    }
}

TEST(NodePlacement, ANewReceiverIsFedByTheTransmitterOfTheHighestLabel) {
    LayoutOff layout_off;
    ShownGraph g;
    // The older transmitter stands directly above the receiver and the newer one far to the left,
    // so a choice by position would pick the wrong one. Only the label can lead to the newer.
    DisplayCNode* older = shown_node<CNodeUniversalTransmitter>(g, Vector2(300, 0));
    DisplayCNode* newer = shown_node<CNodeUniversalTransmitter>(g, Vector2(-300, 0));
    // The test depends on labels growing as nodes are made, so this is checked before the receiver
    // is placed.
    ASSERT_GT(newer->inq_node()->inq_label(), older->inq_node()->inq_label());
    DisplayCNode* receiver = shown_node<CNodeUniversalReceiver>(g, Vector2(300, -300));
    ASSERT_EQ(receiver->inq_node()->inq_type_name(), KRVString("Receive"));
    receiver->place_new_node();
    CNodeConnection* feed = first_input(receiver->inq_node());
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(feed->inq_output_channel()->inq_node(), newer->inq_node());
}

TEST(NodePlacement, ANodeDroppedIntoAWireGoesInBetweenInOneStepUndoneWhole) {
    LayoutOff layout_off;
    ShownGraph g;
    CNodeConnection* lower = first_input(g.transform);
    const Vector2 at = (lower->inq_display_connection()->inq_start() +
                        lower->inq_display_connection()->inq_end()) *
                       0.5;
    // Placed 4 units to the side of the wire's midpoint, so the wire must be found near the point
    // and not only exactly on it.
    DisplayCNode* added = shown_node<CNodeTransform>(g, at + Vector2(4, 0));
    CNodeConnection* wire = added->find_wire_under(at + Vector2(4, 0));
    ASSERT_EQ(wire, lower);
    // One wire becomes two, image -> added and added -> transform. The change stays open until
    // end_change closes it under its name, and the undo below relies on that.
    added->insert_into_wire(wire);
    g.graph->end_change("Insert Node");
    EXPECT_EQ(first_input(added->inq_node())->inq_output_channel(), output_of(g.image));
    EXPECT_EQ(first_input(g.transform)->inq_output_channel(), output_of(added->inq_node()));
    ASSERT_TRUE(g.mngr.undo());
    EXPECT_EQ(first_input(g.transform)->inq_output_channel(), output_of(g.image));
    // Undo must also clear both ends of the added node, not just restore the old wire beside them.
    EXPECT_EQ(input_of(added->inq_node())->inq_n_connections(), 0);
    EXPECT_EQ(output_of(added->inq_node())->inq_n_connections(), 0);

    // A connected node is never dropped into a wire.
    EXPECT_EQ(g.context->inq_zoom_level(), 1);
    // The point lies on a wire, so a null result can only come from the image node being connected
    // already. The display is a temporary that is never put on the canvas.
    EXPECT_EQ(DisplayCNode(g.image, g.context.get()).find_wire_under(at), nullptr);
}

TEST(NodePlacement, AWireOfAnotherDataTypeIsRefusedWithTheMessage) {
    register_test_types();
    ShownGraph g;
    DisplayCNode* top = shown_test_node(g, Kind::Over, "top", Vector2(300, 0));
    DisplayCNode* source = shown_test_node(g, Kind::Image, "source", Vector2(300, -200));
    ASSERT_NE(
        g.graph->make_connection(output_of(source->inq_node()), input_of(top->inq_node()), false),
        nullptr);
    // The connection was made directly in the graph, so its display has to be installed before a
    // wire can be found under a point.
    g.canvas.install_displays();
    DisplayCNode* matte = shown_test_node(g, Kind::MatteUse, "matte", Vector2(300, -100));
    // The matte sits midway on the wire that runs from y -200 to 0 at x = 300. The position fits
    // and the refusal is due to the type alone.
    EXPECT_EQ(matte->find_wire_under(Vector2(300, -100)), nullptr);
    // The search itself only returns null; this call is what brings up the reason for the refusal.
    g.context->show_rule_message();
    EXPECT_EQ(g.context->inq_last_message(), KRVString("Incompatible data types."));
    EXPECT_EQ(input_of(top->inq_node())->inq_n_connections(), 1);
    // A node of the wire's own type is taken.
    DisplayCNode* over = shown_test_node(g, Kind::Over, "over", Vector2(300, -100));
    EXPECT_NE(over->find_wire_under(Vector2(300, -100)), nullptr);
}

// Lone feeds nothing but the group, so collapsing hides it. Feeder also feeds outside and must
// stay visible, and inner stays because it feeds feeder. Expanding shows lone again, and the two
// toggles are undone one at a time.
TEST(GroupToggle, CollapsingKeepsAMemberFeedingOutsideAndWhatFeedsItThenExpands) {
    register_test_types();
    LayoutOff layout_off;
    ShownGraph g;
    // inner -> feeder -> group, feeder -> outside; lone -> group.
    DisplayCNode* group = shown_test_node(g, Kind::UniversalTwo, "group", Vector2(300, 0));
    DisplayCNode* feeder = shown_test_node(g, Kind::Universal, "feeder", Vector2(260, -60));
    DisplayCNode* inner = shown_test_node(g, Kind::Universal, "inner", Vector2(260, -120));
    DisplayCNode* lone = shown_test_node(g, Kind::Universal, "lone", Vector2(340, -60));
    DisplayCNode* outside = shown_test_node(g, Kind::Universal, "outside", Vector2(160, 0));
    g.graph->make_connection(output_of(feeder->inq_node()), input_of(group->inq_node(), 0), false);
    g.graph->make_connection(output_of(lone->inq_node()), input_of(group->inq_node(), 1), false);
    g.graph->make_connection(output_of(inner->inq_node()), input_of(feeder->inq_node()), false);
    g.graph->make_connection(output_of(feeder->inq_node()), input_of(outside->inq_node()), false);
    // The node pointers are taken before the displays are removed and rebuilt. From then on a
    // display is reached through its node, never through the earlier display pointers.
    CNode* group_node = group->inq_node();
    CNode* lone_node = lone->inq_node();
    CNode* feeder_node = feeder->inq_node();
    CNode* inner_node = inner->inq_node();
    g.canvas.remove_displays();
    g.canvas.install_displays();

    group_node->inq_display_node()->double_click();
    EXPECT_TRUE(group_node->inq_is_collapsed());
    EXPECT_TRUE(lone_node->inq_hidden());
    EXPECT_FALSE(feeder_node->inq_hidden());
    EXPECT_FALSE(inner_node->inq_hidden());
    KRVString label;
    g.mngr.can_undo(&label);
    EXPECT_EQ(label, KRVString("Collapse Group"));

    group_node->inq_display_node()->double_click();
    EXPECT_FALSE(group_node->inq_is_collapsed());
    EXPECT_FALSE(lone_node->inq_hidden());
    // Clearing the hidden flag is not enough: an expanded member needs a display again to be seen.
    ASSERT_NE(lone_node->inq_display_node(), nullptr);
    KRVString expand_label;
    g.mngr.can_undo(&expand_label);
    EXPECT_EQ(expand_label, KRVString("Expand Group"));
    // The first undo takes back the expanding, so lone is hidden again. The second takes back the
    // collapsing.
    ASSERT_TRUE(g.mngr.undo());
    EXPECT_TRUE(lone_node->inq_hidden());
    ASSERT_TRUE(g.mngr.undo());
    EXPECT_FALSE(lone_node->inq_hidden());
    EXPECT_FALSE(group_node->inq_is_collapsed());
}

namespace {

struct Pointing : ShownGraph {
    // Set up like Cutting but with tool 200, and held as a plain GraphicTool because gesture()
    // needs only the mouse calls.
    Pointing() : toolkit(context.get()) {
        toolkit.set_canvas(&canvas);
        toolkit.activate_tool(200);
        tool = toolkit.inq_current_tool();
    }
    ~Pointing() { toolkit.set_canvas(nullptr); }
    // Sends a whole drag: press, a stop halfway, the target, then release on the target. From
    // (500, -100) to (300, -100) the halfway stop is (400, -100). The tool thus sees movement
    // before it arrives.
    void gesture(const Vector2& from, const Vector2& to) {
        KRVMouseEvent down(KRVMouseEvent::MouseDown, from);
        tool->mouse_down(&down);
        KRVMouseEvent half(KRVMouseEvent::MouseDragged, (from + to) * 0.5);
        tool->mouse_dragged(&half);
        KRVMouseEvent there(KRVMouseEvent::MouseDragged, to);
        tool->mouse_dragged(&there);
        KRVMouseEvent up(KRVMouseEvent::MouseUp, to);
        tool->mouse_up(&up);
    }

    LayoutOff layout_off;
    SceneGraphToolkit toolkit;
    GraphicTool* tool = nullptr;
};

}  // namespace

TEST(NodePlacement, DraggingAFreeNodeOntoAWireInsertsItInOneStep) {
    Pointing g;
    CNodeConnection* lower = first_input(g.transform);
    const Vector2 middle = (lower->inq_display_connection()->inq_start() +
                            lower->inq_display_connection()->inq_end()) *
                           0.5;
    // Starts clear of the wires and with no connections, as a connected node would not be
    // inserted.
    DisplayCNode* added = shown_node<CNodeTransform>(g, Vector2(300, -300));
    g.gesture(Vector2(300, -300), middle);
    EXPECT_EQ(first_input(added->inq_node())->inq_output_channel(), output_of(g.image));
    EXPECT_EQ(first_input(g.transform)->inq_output_channel(), output_of(added->inq_node()));
    KRVString label;
    g.mngr.can_undo(&label);
    // The drag both moves and inserts, yet it leaves a single step, and that step carries the
    // insertion's name.
    EXPECT_EQ(label, KRVString("Insert Node"));
    ASSERT_TRUE(g.mngr.undo());
    EXPECT_EQ(first_input(g.transform)->inq_output_channel(), output_of(g.image));
    // The same undo must return the node to where the drag began, not only restore the wire.
    EXPECT_EQ(added->inq_node()->inq_position(), Vector2(300, -300));
}

TEST(NodePlacement, DraggingOntoAWireOfAnotherTypeShowsTheMessageAndOnlyMoves) {
    register_test_types();
    Pointing g;
    DisplayCNode* top = shown_test_node(g, Kind::Over, "top", Vector2(300, 0));
    DisplayCNode* source = shown_test_node(g, Kind::Image, "source", Vector2(300, -200));
    ASSERT_NE(
        g.graph->make_connection(output_of(source->inq_node()), input_of(top->inq_node()), false),
        nullptr);
    // The node is kept because the display behind top is removed on the next line. The matte is
    // made after the rebuild, so its display pointer stays usable.
    CNode* top_node = top->inq_node();
    g.canvas.remove_displays();
    g.canvas.install_displays();
    DisplayCNode* matte = shown_test_node(g, Kind::MatteUse, "matte", Vector2(500, -100));
    // Ends on the middle of the source-to-top wire, the spot where only the data type stands in
    // the way.
    g.gesture(Vector2(500, -100), Vector2(300, -100));
    EXPECT_EQ(g.context->inq_last_message(), KRVString("Incompatible data types."));
    EXPECT_EQ(input_of(top_node)->inq_n_connections(), 1);
    EXPECT_EQ(input_of(matte->inq_node())->inq_n_connections(), 0);
    KRVString label;
    g.mngr.can_undo(&label);
    // The refused insertion does not cancel the drag, which is recorded as an ordinary move.
    EXPECT_EQ(label, KRVString("Move Node(s)"));
}

TEST(NodePlacement, ANewNodeOnAWireIntoAMacroAsksFirst) {
    struct Case {
        int answer;
        bool inserted;
    };
    for (const Case& c : {Case{-1, false}, Case{1, true}}) {
        LayoutOff layout_off;
        ShownGraph g;
        KRVScriptedUIServices ui;
        ui.queue_alert_answer(c.answer);
        // The midpoint is measured while the wire is still intact, since answer 1 will break it.
        CNodeConnection* lower = first_input(g.transform);
        const Vector2 at = (lower->inq_display_connection()->inq_start() +
                            lower->inq_display_connection()->inq_end()) *
                           0.5;
        input_of(g.transform)->set_is_in_macro(true);
        DisplayCNode* added = shown_node<CNodeTransform>(g, at + Vector2(4, 0));
        // The test passes no wire: placing a new node looks for one under it by itself, and asks
        // before breaking the macro.
        added->place_new_node();
        ASSERT_EQ(ui.inq_questions().size(), 1u);
        // This text has "macro" in lower case where the wire cutter's has a capital, so the two
        // messages must be kept apart.
        EXPECT_EQ(ui.inq_questions()[0].message,
                  KRVString("Performing this action will break macro into its constituent "
                            "elements."));
        EXPECT_EQ(input_of(added->inq_node())->inq_n_connections(), c.inserted ? 1 : 0);
        // When refused, the old wire still runs from the image. When accepted, the transform is
        // fed by the added node instead.
        EXPECT_EQ(first_input(g.transform)->inq_output_channel(),
                  c.inserted ? output_of(added->inq_node()) : output_of(g.image));
        input_of(g.transform)->set_is_in_macro(false);
    }
}
