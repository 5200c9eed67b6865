// A wire that would close a loop and also joins channels of unrelated data
// types: the type fault is the one the user is told about.
#include <gtest/gtest.h>
#include "compositor/core/tests/GraphFixtures.h"
#include "compositor/ui/ConnectionDrag.h"
#include "compositor/ui/tests/SceneGraphTestSupport.h"

namespace {

Vector2 channel_point_wire_type_on_loop(CNodeChannel* channel) {
    return BoundingBox(channel->inq_border_rect()).inq_rectangle().inq_centre() +
           channel->inq_node()->inq_position();
}

CNode* shown(ShownGraph& g, Kind kind, const char* name, const Vector2& at) {
    TGraphNode* node = add_node(*g.graph, kind, name);
    node->set_position(at);
    auto* display = new DisplayCNode(node, g.context.get());
    g.canvas.add_graphic(display);
    display->set_bounds();
    return node;
}

}  // namespace

TEST(WireDragOnLoop, TheTypeFaultIsReportedBeforeTheLoop) {
    register_test_types();
    struct Case {
        Kind upstream;
        const char* message;
    };
    // Matte data never converts to image data; image data into an image
    // channel is only a loop.
    const Case cases[] = {{Kind::MatteUse, "Incompatible data types."},
                          {Kind::Over, "No loops allowed."}};
    for (const Case& c : cases) {
        ShownGraph g;
        CNode* first = shown(g, Kind::Over, "first", Vector2(200, -60));
        CNode* second = shown(g, c.upstream, "second", Vector2(200, -160));
        // Linked with the checker off: the existing wire may itself be of
        // the wrong type, only the new one is under test.
        g.graph->set_type_checker_disabled();
        ASSERT_NE(g.graph->make_connection(output_of(first), input_of(second), false), nullptr);
        ConnectionDrag drag(g.context.get(), output_of(second), Vector2(), Vector2(), nullptr);
        drag.drag_to(channel_point_wire_type_on_loop(input_of(first)), 0, nullptr);
        g.context->show_rule_message();
        EXPECT_EQ(drag.inq_target_channel(), nullptr) << c.message;
        EXPECT_EQ(g.context->inq_last_message(), KRVString(c.message));
        EXPECT_EQ(input_of(first)->inq_n_connections(), 0);
    }
}
