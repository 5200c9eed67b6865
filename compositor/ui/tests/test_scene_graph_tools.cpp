// The scene-graph pointer tool and the edits it makes: picking by priority,
// selection by click and band, moving nodes on the grid, dragging wires
// with the live type check, and re-dragging wire ends; each edit undone.

#include <gtest/gtest.h>

#include "compositor/affine/CNodeCamera.h"
#include "compositor/ui/AddNodeEvt.h"
#include "compositor/ui/ConnectionDrag.h"
#include "compositor/ui/ConnectionRuleMessage.h"
#include "compositor/ui/MakeConnectionEvt.h"
#include "compositor/ui/MoveConnectionEndEvt.h"
#include "compositor/ui/SceneGraphPointerTool.h"
#include "compositor/ui/SceneGraphToolkit.h"
#include "compositor/ui/tests/SceneGraphTestSupport.h"
#include "platform/panelkit/KRVMouseEvent.h"

namespace {

// Feeds hand-built mouse events to the pointer tool over a small shown graph, then checks what
// they did to channels, positions, selection, status message and undo steps. Tooled attaches a
// toolkit to the canvas it inherits, takes the tool from it, and offers press, drag and release
// helpers that call the tool directly. Every test builds its own fixture, so undo history and
// messages do not leak between tests. Where a test needs finer control it goes past the tool and
// drives a ConnectionDrag or a change event itself.
struct Tooled : ShownGraph {
    // The context belongs to the ShownGraph base, which is built before the members, so it is
    // ready when the toolkit takes it.
    Tooled() : toolkit(context.get()) {
        // The spacing of 8 is what the expected position in the node-dragging test rests on;
        // change it and that number changes too.
        canvas.inq_grid().set_spacing(8, 8);
        canvas.inq_grid().set_mode(4);
        toolkit.set_canvas(&canvas);
        toolkit.activate_tool(200);
        // The cast is unchecked: it relies on tool 200 being the pointer tool, and on
        // activate_tool having run first.
        tool = static_cast<SceneGraphPointerTool*>(toolkit.inq_current_tool());
    }
    // A destructor's body runs before members and bases are destroyed, so the toolkit lets go of
    // the canvas while both still exist.
    ~Tooled() { toolkit.set_canvas(nullptr); }

    // The point goes in unconverted, in the same canvas units as node positions. The event lives
    // on the stack and is gone once the call returns.
    void press(const Vector2& p, int modifiers = 0) {
        KRVMouseEvent e(KRVMouseEvent::MouseDown, p, modifiers);
        tool->mouse_down(&e);
    }
    void drag_to(const Vector2& p, int modifiers = 0) {
        KRVMouseEvent e(KRVMouseEvent::MouseDragged, p, modifiers);
        tool->mouse_dragged(&e);
    }
    void release(const Vector2& p, int modifiers = 0) {
        KRVMouseEvent e(KRVMouseEvent::MouseUp, p, modifiers);
        tool->mouse_up(&e);
    }
    // Sends two drags, one to the halfway point and one to the end, so the tool sees movement
    // before it arrives. From (300, 300) to (200, 200) it passes through (250, 250). The modifiers
    // go with every event, the release included.
    void gesture(const Vector2& from, const Vector2& to, int modifiers = 0) {
        press(from, modifiers);
        drag_to((from + to) * 0.5, modifiers);
        drag_to(to, modifiers);
        release(to, modifiers);
    }
    // The answer of can_undo is dropped here, so the label alone comes back. Tests that need to
    // know whether a step exists at all call can_undo(nullptr) instead.
    KRVString undo_label() const {
        KRVString label;
        mngr.can_undo(&label);
        return label;
    }
    // The middle of a channel's band, in canvas units.
    static Vector2 channel_point(CNodeChannel* channel) {
        // The border rectangle is relative to its node, so the node's position is added to reach a
        // canvas point.
        return BoundingBox(channel->inq_border_rect()).inq_rectangle().inq_centre() +
               channel->inq_node()->inq_position();
    }

    SceneGraphToolkit toolkit;
    // Borrowed from the toolkit; the fixture does not delete it.
    SceneGraphPointerTool* tool = nullptr;
};

}  // namespace

TEST(SceneGraphPointerTool, PicksByPriorityAndTiesGoToTheEarlierDisplay) {
    Tooled g;
    int priority = 0;
    // Body, channel and side edge all return the same display, so the priority is what tells which
    // part was hit: 20 for the body, 30 for a channel, 200 for the edge. A miss gives a null pick
    // and sets the priority back to 0.
    EXPECT_EQ(g.tool->pick(g.transform->inq_position(), &priority),
              g.transform->inq_display_node());
    EXPECT_EQ(priority, 20);
    EXPECT_EQ(g.tool->pick(Tooled::channel_point(output_of(g.transform)), &priority),
              g.transform->inq_display_node());
    EXPECT_EQ(priority, 30);
    const NodeRenderer& r = g.transform->inq_display_node()->inq_renderer();
    // A node's position is its horizontal centre, so half the width to the right lands exactly on
    // the edge.
    EXPECT_EQ(g.tool->pick(g.transform->inq_position() + Vector2(r.inq_width() / 2, 0), &priority),
              g.transform->inq_display_node());
    EXPECT_EQ(priority, 200);
    EXPECT_EQ(g.tool->pick(Vector2(300, 300), &priority), nullptr);
    EXPECT_EQ(priority, 0);

    // Two nodes on one spot: the one earlier in the display list wins.
    auto* card = make_node<CNodeScreen>(g.graph, g.transform->inq_position());
    // A node added after the graph is shown gets its display by hand: created, given to the
    // canvas, then measured with set_bounds. Later tests repeat these steps, and none of them
    // deletes the display.
    auto* display = new DisplayCNode(card, g.context.get());
    g.canvas.add_graphic(display);
    display->set_bounds();
    EXPECT_EQ(g.tool->pick(g.transform->inq_position(), &priority),
              g.transform->inq_display_node());
}

TEST(SceneGraphPointerTool, ClickSelectsOnlyTheNodeAndABandWithShiftToggles) {
    Tooled g;
    // Selected beforehand so that the click has something to replace.
    g.output->inq_display_node()->set_selected(true);
    g.press(g.transform->inq_position());
    g.release(g.transform->inq_position());
    EXPECT_TRUE(g.transform->inq_is_selected());
    EXPECT_FALSE(g.output->inq_is_selected());
    // The size catches anything else left selected, such as a wire, which the two node checks
    // would not notice.
    EXPECT_EQ(g.canvas.inq_selection().size(), 1u);

    // A band round the card and the transform, with Shift: the transform
    // goes out, the card comes in.
    const Vector2 a = g.image->inq_position() + Vector2(-100, -40);
    const Vector2 b = g.transform->inq_position() + Vector2(100, 20);
    g.gesture(a, b, KRVEvent::ShiftMask);
    EXPECT_FALSE(g.transform->inq_is_selected());
    EXPECT_TRUE(g.image->inq_is_selected());
    // A plain band selects what lies inside only.
    g.gesture(Vector2(300, 300), Vector2(200, 200));
    EXPECT_TRUE(g.canvas.inq_selection().empty());
}

TEST(SceneGraphPointerTool, APressAndReleaseWithinThePickDistanceRecordsNothing) {
    Tooled g;
    const Vector2 at = g.transform->inq_position();
    // Three units: inside the pick distance (4 pixels), whose square (16)
    // a plain distance would be wrongly compared with.
    g.gesture(at, at + Vector2(3, 0));
    EXPECT_EQ(g.transform->inq_position(), at);
    EXPECT_FALSE(g.mngr.can_undo(nullptr));
}

TEST(SceneGraphPointerTool, DraggingANodeMovesItOnTheGridUnlessControlIsHeld) {
    Tooled g;
    const Vector2 at = g.transform->inq_position();
    g.gesture(at, at + Vector2(21, 13));
    // Both results are multiples of the spacing of 8: 24 is 3 steps and -48 is -6 steps, though
    // the offset of (21, 13) is not a whole number of steps either way.
    EXPECT_EQ(g.transform->inq_position(), Vector2(24, -48));
    EXPECT_EQ(g.undo_label(), KRVString("Move Node(s)"));
    ASSERT_TRUE(g.mngr.undo());
    EXPECT_EQ(g.transform->inq_position(), at);
    // The node and its display each hold a position, so undo has to put back both.
    EXPECT_EQ(g.transform->inq_display_node()->inq_position(), at);

    // The undo above returned the node to its start, so the same gesture can run again. With
    // Control the offset arrives unrounded.
    g.gesture(at, at + Vector2(21, 13), KRVEvent::ControlMask);
    EXPECT_EQ(g.transform->inq_position(), at + Vector2(21, 13));
}

TEST(SceneGraphPointerTool, StatusTextsNameTheNodeAndChannel) {
    Tooled g;
    DisplayCNode* display = g.transform->inq_display_node();
    KRVMouseEvent on_body(KRVMouseEvent::MouseMoved, g.transform->inq_position());
    const KRVString body = display->inq_message(&on_body);
    // The expected text is built from the renderer's own title, so the test does not depend on
    // what the node is called.
    EXPECT_EQ(body, KRVString("Node: ") + display->inq_renderer().title_text());
    KRVMouseEvent on_input(KRVMouseEvent::MouseMoved, Tooled::channel_point(input_of(g.transform)));
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with "Channel".
    EXPECT_EQ(std::string(display->inq_message(&on_input).c_str()).rfind("Channel", 0), 0u);
    KRVMouseEvent outside(KRVMouseEvent::MouseMoved, Vector2(500, 500));
    EXPECT_TRUE(display->inq_message(&outside).is_null());
}

TEST(ConnectionRules, EveryCodeHasItsText) {
    EXPECT_EQ(connection_rule_message(1), KRVString("Incompatible data types."));
    EXPECT_EQ(connection_rule_message(3), KRVString("No loops allowed."));
    EXPECT_EQ(connection_rule_message(5),
              KRVString("An output can not be connected to another output."));
    EXPECT_EQ(connection_rule_message(8),
              KRVString("Performing this action will break macro into its constituent elements."));
    // Codes on either side of the ones checked above give a null string, not an empty message or a
    // neighbour's text.
    EXPECT_TRUE(connection_rule_message(0).is_null());
    EXPECT_TRUE(connection_rule_message(9).is_null());
}

TEST(WireDrag, OutputOntoOutputIsRefusedWithTheMessageAndCursor) {
    Tooled g;
    auto* card = make_node<CNodeScreen>(g.graph, Vector2(150, -120));
    auto* display = new DisplayCNode(card, g.context.get());
    g.canvas.add_graphic(display);
    display->set_bounds();
    g.press(Tooled::channel_point(output_of(g.image)));
    g.drag_to(Tooled::channel_point(output_of(card)));
    // Read while the button is still down: the refusal shows during the drag, before any drop.
    EXPECT_EQ(g.context->inq_last_message(),
              KRVString("An output can not be connected to another output."));
    EXPECT_EQ(g.tool->inq_cursor_kind(), 4);
    g.release(Tooled::channel_point(output_of(card)));
    EXPECT_EQ(output_of(card)->inq_n_connections(), 0);
    EXPECT_FALSE(g.mngr.can_undo(nullptr));
}

TEST(WireDrag, ALoopIsRefusedAndEachChannelIsCheckedOnce) {
    Tooled g;
    // A second transform fed by the first, then a wire from it back into
    // the first.
    auto* second = make_node<CNodeTransform>(g.graph, Vector2(150, -60));
    // With transform feeding second, a wire from second back to transform would close the circle
    // transform -> second -> transform.
    g.graph->make_connection(output_of(g.transform), input_of(second), true);
    auto* display = new DisplayCNode(second, g.context.get());
    g.canvas.add_graphic(display);
    display->set_bounds();
    // The drag is built directly, without the tool, so that its target and its count of checks can
    // be read.
    ConnectionDrag drag(g.context.get(), output_of(second), Vector2(), Vector2(), nullptr);
    const Vector2 target = Tooled::channel_point(input_of(g.transform));
    drag.drag_to(target, 0, nullptr);
    // No tool is running this drag, so the test asks for the message itself.
    g.context->show_rule_message();
    EXPECT_EQ(drag.inq_target_channel(), nullptr);
    EXPECT_EQ(g.context->inq_last_message(), KRVString("No loops allowed."));
    // Leaves the first point by one unit and comes back, staying on the same channel. Three drags
    // but one check: the verdict for a channel is remembered for the rest of the drag.
    drag.drag_to(target + Vector2(1, 0), 0, nullptr);
    drag.drag_to(target, 0, nullptr);
    EXPECT_EQ(drag.inq_checks_run(), 1);
}

TEST(WireDrag, ADropOnAFreeInputIsOneStepThatUndoRemovesWithItsWire) {
    Tooled g;
    auto* card = make_node<CNodeScreen>(g.graph, Vector2(150, -120));
    auto* over = make_node<CNodeTransform>(g.graph, Vector2(150, -40));
    // The casts give the list a single element type; a CNodeScreen pointer and a CNodeTransform
    // pointer together would not let the compiler deduce one.
    for (CNode* node : {static_cast<CNode*>(card), static_cast<CNode*>(over)}) {
        auto* display = new DisplayCNode(node, g.context.get());
        g.canvas.add_graphic(display);
        display->set_bounds();
    }
    // Taken before the gesture so that the wire shown on the canvas can be followed apart from the
    // connection in the channel. Make, undo and redo must change both together.
    const int wires = g.count(30);
    g.gesture(Tooled::channel_point(output_of(card)), Tooled::channel_point(input_of(over)));
    ASSERT_EQ(input_of(over)->inq_n_connections(), 1);
    EXPECT_EQ(g.count(30), wires + 1);
    EXPECT_EQ(g.undo_label(), KRVString("Make Connection"));
    ASSERT_TRUE(g.mngr.undo());
    EXPECT_EQ(input_of(over)->inq_n_connections(), 0);
    EXPECT_EQ(g.count(30), wires);
    ASSERT_TRUE(g.mngr.redo());
    EXPECT_EQ(input_of(over)->inq_n_connections(), 1);
    EXPECT_EQ(g.count(30), wires + 1);
}

TEST(WireDrag, APressOnAChannelReleasedWithinTheToleranceSelectsIt) {
    Tooled g;
    const Vector2 at = Tooled::channel_point(input_of(g.transform));
    // Five units is more than the pick distance of 4 that the node test stays within, yet it still
    // counts as a click on a channel. The wire already there is neither lifted nor doubled.
    g.gesture(at, at + Vector2(5, 0));
    EXPECT_TRUE(input_of(g.transform)->inq_is_selected());
    EXPECT_EQ(input_of(g.transform)->inq_n_connections(), 1);
    EXPECT_FALSE(g.mngr.can_undo(nullptr));
}

TEST(MoveConnectionEnd, WithinOneChannelLandsAfterItsRemovalAndUndoReturnsIt) {
    ShownGraph g;
    auto* camera = make_node<CNodeCamera>(g.graph, Vector2(300, 0));
    std::vector<CNodeConnection*> connections;
    for (int i = 0; i < 4; ++i) {
        CNode* card = make_node<CNodeScreen>(g.graph, Vector2(200 + 60 * i, -80));
        // Four wires into the one input, so the positions run from 0 to 3.
        connections.push_back(g.graph->make_connection(output_of(card), input_of(camera), true));
    }
    CNodeConnection* moved = input_of(camera)->find_connection_at(1);
    // The target position counts the list as it was before the move. With A B C D, moving B from 1
    // to 3 takes it out, leaving A C D, and puts it in front of D: A C B D, so B ends at 2.
    auto* event =
        new MoveConnectionEndEvt(g.context.get(), input_of(camera), 1, input_of(camera), 3, true);
    // The order matters: toggle carries out the edit, add_change_event records it, and end_change
    // closes the recorded events into one named undo step.
    event->toggle();
    g.graph->add_change_event(event);
    g.graph->end_change("Change Connection");
    EXPECT_EQ(input_of(camera)->find_index_of_connection(moved), 2);
    ASSERT_TRUE(g.mngr.undo());
    EXPECT_EQ(input_of(camera)->find_index_of_connection(moved), 1);
    ASSERT_TRUE(g.mngr.redo());
    EXPECT_EQ(input_of(camera)->find_index_of_connection(moved), 2);
}

TEST(NodeResize, TheRightEdgeFollowsThePointerAndUndoRestoresTheWidth) {
    Tooled g;
    DisplayCNode* display = g.transform->inq_display_node();
    // Held by reference, so each later inq_width call reads the current width, while the copy in
    // width keeps the starting one.
    const NodeRenderer& renderer = display->inq_renderer();
    const double width = renderer.inq_width();
    const double left = g.transform->inq_position().x - width / 2;
    const Vector2 edge = g.transform->inq_position() + Vector2(width / 2, 0);
    int priority = 0;
    ASSERT_EQ(g.tool->pick(edge, &priority), display);
    // Makes sure the press will take hold of the edge. On the body, at priority 20, the same
    // gesture would move the node instead.
    ASSERT_EQ(priority, 200);
    g.gesture(edge, edge + Vector2(40, 0), KRVEvent::ControlMask);
    // As the position is the centre, a width 40 larger with the left edge fixed means the centre
    // has moved 20 to the right.
    EXPECT_DOUBLE_EQ(renderer.inq_width(), width + 40);
    // The left edge stays where it was.
    EXPECT_DOUBLE_EQ(g.transform->inq_position().x - renderer.inq_width() / 2, left);
    EXPECT_EQ(g.undo_label(), KRVString("Resize Node"));
    ASSERT_TRUE(g.mngr.undo());
    EXPECT_DOUBLE_EQ(renderer.inq_width(), width);
    EXPECT_DOUBLE_EQ(g.transform->inq_position().x - width / 2, left);

    // Narrower than the contents need: the width stays.
    const Vector2 again = g.transform->inq_position() + Vector2(renderer.inq_width() / 2, 0);
    // Dragging left by all but 4 units of the width would leave a node 4 units wide.
    g.gesture(again, again - Vector2(renderer.inq_width() - 4, 0), KRVEvent::ControlMask);
    EXPECT_DOUBLE_EQ(renderer.inq_width(), width);
}

TEST(ScrollIntoView, AVisibleNodeLeavesTheViewAndAHiddenOneBringsItRound) {
    ShownGraph g;
    const Vector2 view = g.canvas.inq_zoom_xy();
    g.transform->inq_display_node()->scroll_into_view();
    EXPECT_EQ(g.canvas.inq_zoom_xy(), view);

    g.transform->set_position(Vector2(2000, -60));
    // The position was set on the node directly, so the display has to copy it and work out its
    // bounds again before it can scroll to the right place.
    g.transform->inq_display_node()->copy_node_position();
    g.transform->inq_display_node()->set_bounds();
    g.transform->inq_display_node()->scroll_into_view();
    const KRVRectangle area = g.canvas.inq_area();
    EXPECT_TRUE(area.is_inside(g.transform->inq_position()));
    // The node was moved far off sideways, so the view pans in x and leaves y alone.
    EXPECT_EQ(g.canvas.inq_zoom_xy().y, view.y);
}

TEST(WireEnds, DroppingAnEndOnNothingBreaksTheWireAndUndoMendsIt) {
    Tooled g;
    auto* c =
        static_cast<CNodeConnection*>(input_of(g.transform)->inq_connections_list()->inq_first());
    DisplayConnection* wire = c->inq_display_connection();
    const Vector2 end = wire->inq_end();
    const Vector2 mid = (wire->inq_start() + end) * 0.5;
    // A click on the middle selects the wire.
    g.press(mid);
    g.release(mid);
    ASSERT_TRUE(wire->is_selected());
    int priority = 0;
    ASSERT_EQ(g.tool->pick(end, &priority), wire);
    EXPECT_EQ(priority, 111);
    const int wires = g.count(30);
    // The end lands 200 units to the right, on empty canvas, which takes the connection out of the
    // channel and its wire off the canvas.
    g.gesture(end, end + Vector2(200, 0));
    EXPECT_EQ(input_of(g.transform)->inq_n_connections(), 0);
    EXPECT_EQ(g.count(30), wires - 1);
    EXPECT_EQ(g.undo_label(), KRVString("Break Connection"));
    ASSERT_TRUE(g.mngr.undo());
    EXPECT_EQ(input_of(g.transform)->inq_n_connections(), 1);
    EXPECT_EQ(g.count(30), wires);
}

TEST(WireEnds, DroppingAnEndOnAnotherInputMovesIt) {
    Tooled g;
    auto* other = make_node<CNodeTransform>(g.graph, Vector2(160, -60));
    auto* display = new DisplayCNode(other, g.context.get());
    g.canvas.add_graphic(display);
    display->set_bounds();
    auto* c =
        static_cast<CNodeConnection*>(input_of(g.transform)->inq_connections_list()->inq_first());
    DisplayConnection* wire = c->inq_display_connection();
    wire->set_selected(true);
    g.gesture(wire->inq_end(), Tooled::channel_point(input_of(other)));
    // The same connection object is given a new input channel; it is not replaced by another, so c
    // and wire stay usable after the move and after its undo.
    EXPECT_EQ(c->inq_input_channel(), input_of(other));
    EXPECT_EQ(input_of(g.transform)->inq_n_connections(), 0);
    EXPECT_EQ(g.undo_label(), KRVString("Change Connection"));
    ASSERT_TRUE(g.mngr.undo());
    EXPECT_EQ(c->inq_input_channel(), input_of(g.transform));
    // Dropped back where it came from, nothing is recorded.
    wire->set_selected(true);
    g.gesture(wire->inq_end(), Tooled::channel_point(input_of(g.transform)));
    EXPECT_EQ(c->inq_input_channel(), input_of(g.transform));
    // This holds because the earlier move has already been undone, so no older step is left to
    // answer for this gesture.
    EXPECT_FALSE(g.mngr.can_undo(nullptr));
}

TEST(SceneGraphPointerTool, UndoingAMoveAfterTheNodeWasRemovedAndBroughtBackReachesItsNewDisplay) {
    Tooled g;
    const Vector2 at = g.image->inq_position();
    // Control is not held, so the move snaps. 40 is five grid steps of 8, which keeps the offset
    // exact for a node that starts on the grid.
    g.gesture(at, at + Vector2(40, 0));
    ASSERT_EQ(g.image->inq_position(), at + Vector2(40, 0));
    // Removed (its wire first) and brought back: a new display.
    for (KRVObject* c : g.image->inq_out_connections_list()) {
        auto* connection = static_cast<CNodeConnection*>(c);
        // The false argument makes this event break a connection rather than make one; in the same
        // way AddNodeEvt below is given false to remove the node.
        auto* breaking = new MakeConnectionEvt(g.context.get(), &g.canvas, output_of(g.image), 0,
                                               connection->inq_input_channel(), 0, false, true);
        breaking->toggle();
        g.graph->add_change_event(breaking);
    }
    auto* removal = new AddNodeEvt(g.context.get(), g.image, false);
    removal->toggle();
    g.graph->add_change_event(removal);
    // The broken wires and the removal share this one step, so a single undo brings back the node
    // with its wire.
    g.graph->end_change("Delete");
    EXPECT_EQ(g.image->inq_display_node(), nullptr);
    ASSERT_TRUE(g.mngr.undo());
    ASSERT_NE(g.image->inq_display_node(), nullptr);
    // The move was recorded while the old display existed. Its undo has to find the display the
    // node has now, since the one it was dragged by is gone.
    ASSERT_TRUE(g.mngr.undo());
    EXPECT_EQ(g.image->inq_position(), at);
    EXPECT_EQ(g.image->inq_display_node()->inq_position(), at);
}

TEST(WireDrag, ARefusedDropKeepsItsReasonInTheMessageFieldAfterTheRelease) {
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"output onto output", "An output can not be connected to another output."},
        {"a loop", "No loops allowed."},
        {"an input onto an input", "An input can not be connected to another input."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built afresh for each case, so neither a message nor an undo step carries over from the
        // one before.
        Tooled g;
        // output <- transform <- image, a second transform fed by the
        // first, and a third on its own.
        auto* second = make_node<CNodeTransform>(g.graph, Vector2(160, -60));
        // Connecting straight on the graph leaves no undo step, which the can_undo check after the
        // gesture relies on.
        g.graph->make_connection(output_of(g.transform), input_of(second), true);
        auto* third = make_node<CNodeTransform>(g.graph, Vector2(-160, -60));
        for (CNode* node : {static_cast<CNode*>(second), static_cast<CNode*>(third)}) {
            auto* display = new DisplayCNode(node, g.context.get());
            g.canvas.add_graphic(display);
            display->set_bounds();
        }
        // Copied to a string so that the comparisons below look at the text and not at pointer
        // addresses.
        const std::string name = c.name;
        Vector2 from;
        Vector2 to;
        if (name == "output onto output") {
            from = Tooled::channel_point(output_of(g.image));
            to = Tooled::channel_point(output_of(second));
        } else if (name == "a loop") {
            from = Tooled::channel_point(output_of(second));
            to = Tooled::channel_point(input_of(g.transform));
        } else {
            from = Tooled::channel_point(input_of(third));
            to = Tooled::channel_point(input_of(second));
        }
        const int wires = g.count(30);
        g.gesture(from, to);
        EXPECT_EQ(g.count(30), wires);
        EXPECT_FALSE(g.mngr.can_undo(nullptr));
        EXPECT_EQ(g.context->inq_last_message(), KRVString(c.reason));
        // Moving on over empty canvas does not wipe the reason away.
        KRVMouseEvent away(KRVMouseEvent::MouseMoved, Vector2(400, 400));
        // A move with no button held, over a point where there is no node to name.
        g.tool->mouse_moved(&away);
        EXPECT_EQ(g.context->inq_last_message(), KRVString(c.reason));
        // The next drag over a refused channel still shows its own reason.
        g.press(Tooled::channel_point(output_of(g.image)));
        g.drag_to(Tooled::channel_point(output_of(second)));
        EXPECT_EQ(g.context->inq_last_message(),
                  KRVString("An output can not be connected to another output."));
        // Ends the drag before the fixture is torn down.
        g.release(Tooled::channel_point(output_of(second)));
    }
}

TEST(WireEnds, DroppingAnEndOnARefusedChannelKeepsTheWireAndSaysWhy) {
    Tooled g;
    auto* second = make_node<CNodeTransform>(g.graph, Vector2(160, -60));
    g.graph->make_connection(output_of(g.transform), input_of(second), true);
    auto* display = new DisplayCNode(second, g.context.get());
    g.canvas.add_graphic(display);
    display->set_bounds();
    // The wire image -> transform: its source end dragged onto the second
    // transform's output would close a loop.
    auto* c =
        static_cast<CNodeConnection*>(input_of(g.transform)->inq_connections_list()->inq_first());
    DisplayConnection* wire = c->inq_display_connection();
    wire->set_selected(true);
    g.gesture(wire->inq_start(), Tooled::channel_point(output_of(second)));
    // The refused drop leaves the wire's source end on the image node's output, with nothing
    // recorded and the reason still showing after the release.
    EXPECT_EQ(c->inq_output_channel(), output_of(g.image));
    EXPECT_EQ(input_of(g.transform)->inq_n_connections(), 1);
    EXPECT_FALSE(g.mngr.can_undo(nullptr));
    EXPECT_EQ(g.context->inq_last_message(), KRVString("No loops allowed."));
}
