// The undoable group and macro edits: collapsing a group, hiding a member
// in its group and showing it again, and putting nodes into a macro.

#include <gtest/gtest.h>

#include "compositor/null/CNodeUniversalMacro.h"
#include "compositor/ui/AddToMacroEvt.h"
#include "compositor/ui/CollapseNodeEvt.h"
#include "compositor/ui/GroupMemberEvt.h"
#include "compositor/ui/tests/SceneGraphTestSupport.h"
#include "xsheet/model/SubColumn.h"

namespace {

// Applies the event by toggling it before it is recorded, then closes the step under the label.
// Each call makes one step of its own, which is why a single undo() in the tests takes back
// exactly one event.
void perform(ShownGraph& g, ChangeEvt* event, const char* label) {
    event->toggle();
    g.graph->add_change_event(event);
    g.graph->end_change(label);
}

// Follows the first connection on the node's input to what is drawn for it. The node must already
// be wired: the first entry is cast and used without a check.
DisplayConnection* wire_into(CNode* node) {
    auto* c = static_cast<CNodeConnection*>(input_of(node)->inq_connections_list()->inq_first());
    return c->inq_display_connection();
}

}  // namespace

TEST(GroupEvents, CollapsingAndHidingAMemberFoldsItsWiresAndUndoShowsItAgain) {
    ShownGraph g;
    perform(g, new CollapseNodeEvt(g.transform, true), "Collapse");
    EXPECT_TRUE(g.transform->inq_is_collapsed());
    // Taken after the collapse and before the hide, so that undoing the hide can be checked
    // against the place the node had just before it.
    const Vector2 at = g.image->inq_position();
    perform(g, new GroupMemberEvt(g.context.get(), g.image, g.transform, true), "Hide");
    EXPECT_TRUE(g.image->inq_hidden());
    EXPECT_EQ(g.image->inq_display_node(), nullptr);
    EXPECT_EQ(g.count(29), 2);
    // The same pointer is read again after each undo, so the drawn wire has to outlive both steps.
    // Its style goes 2 with the member hidden, 1 with the group only collapsed, and 0 with
    // neither.
    DisplayConnection* wire = wire_into(g.transform);
    EXPECT_EQ(wire->inq_style(), 2);

    ASSERT_TRUE(g.mngr.undo());
    EXPECT_FALSE(g.image->inq_hidden());
    ASSERT_NE(g.image->inq_display_node(), nullptr);
    EXPECT_EQ(g.image->inq_position(), at);
    EXPECT_EQ(g.image->inq_display_node()->inq_position(), at);
    EXPECT_EQ(g.count(29), 3);
    EXPECT_EQ(wire->inq_style(), 1);
    ASSERT_TRUE(g.mngr.undo());
    EXPECT_FALSE(g.transform->inq_is_collapsed());
    EXPECT_EQ(wire->inq_style(), 0);
}

TEST(MacroEvents, MembersWatchTheirColumnsAndTheirWiresFade) {
    ShownGraph g;
    auto* macro = new CNodeUniversalMacro();
    macro->init();
    macro->add_to_graph(g.graph);
    perform(g, new AddToMacroEvt(macro, {g.image, g.transform}, true), "Make Macro");
    EXPECT_EQ(g.image->inq_macro(), macro);
    EXPECT_TRUE(output_of(g.image)->inq_is_in_macro());
    EXPECT_TRUE(input_of(g.transform)->inq_is_in_macro());
    // The wire out of the macro stays outside it.
    EXPECT_FALSE(input_of(g.output)->inq_is_in_macro());
    DisplayCNode* display = g.transform->inq_display_node();
    ASSERT_TRUE(display->inq_watching_column());

    // A new key in the member's column marks it modified.
    const KRVString before = display->inq_renderer().title_text();
    ASSERT_NE(g.transform->inq_column(), nullptr);
    bool keyed = false;
    // Not every entry need be a SubColumn, and make_key may give null, so the loop tries them in
    // turn and stops at the first one that takes a key at frame 3.
    for (KRVObject* object : *g.transform->inq_column()->inq_sub_column_list()) {
        auto* sub = dynamic_cast<SubColumn*>(object);
        if (sub != nullptr && sub->make_key(3) != nullptr) {
            keyed = true;
            break;
        }
    }
    ASSERT_TRUE(keyed);
    EXPECT_TRUE(display->inq_macro_modified());
    EXPECT_EQ(display->inq_renderer().title_text(), KRVString("*") + before);

    // The key above was made directly, with no end_change after it, so this one undo must still
    // reach the macro step.
    ASSERT_TRUE(g.mngr.undo());
    EXPECT_EQ(g.image->inq_macro(), nullptr);
    EXPECT_FALSE(output_of(g.image)->inq_is_in_macro());
    EXPECT_FALSE(display->inq_watching_column());
}
