// The inspector tabs of the exposure sheet: the timing page of selected
// keys (interpolation, sample rate, presets and ease-curve edits, each one
// undo step), the node page that switches node columns on and off, and the
// node inspector's registration.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>

#include "compositor/affine/CNodeAffineDLLInitialiser.h"
#include "compositor/null/CNodeGroup.h"
#include "compositor/null/CNodeNullDLLInitialiser.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splineui/FairingEditor_PBC.h"
#include "xsheet/model/XSNode.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/KeyCellSelectionList.h"
#include "xsheet/ui/KeyCellTimingInspector_qt.h"
#include "xsheet/ui/NodeColumnSubInspector_qt.h"
#include "xsheet/ui/XSUIFactory.h"
#include "xsheet/ui/tests/XSheetUITestSupport.h"

namespace {

// A sheet with keys at frames 1, 10, 20 and 28 of its first track (the
// last one never selected, so that every selected key can interpolate), and a timing inspector of
// its own looking at them.
struct TimingSheet {
    // The flag decides whether the inspector is built with its ease-curve editor. Members are
    // constructed in declaration order, so the harness and the sheet already exist when the
    // inspector is made.
    explicit TimingSheet(bool with_editor = true) : inspector(with_editor) {
        for (int frame : {1, 10, 20, 28}) {
            keys.push_back(s.track(0)->make_key(frame));
        }
        // Done after the keys are in the track, because select() uses each key's display cell
        // without checking it for null.
        s.display->install_contents();
    }
    // Takes indices into keys, not frames: {0, 2} means the keys at frames 1 and 20. The canvas
    // selection is only added to, so a second call would leave the earlier cells selected while
    // the inspector's list holds just the new ones.
    void select(std::initializer_list<int> which) {
        KRVLinkedList list(false);
        for (int i : which) {
            BaseDisplayCell* cell = keys[i]->inq_display_cell();
            cell->set_selected(true);
            s.canvas->add_selection(cell);
            list.add(keys[i]);
        }
        inspector.set_key_list(list);
        inspector.update_when_selection_changed();
    }
    QAbstractButton* button(int id) { return inspector.inq_form()->control<QAbstractButton>(id); }
    // Counts by undoing, so it has a side effect: afterwards the sheet is back where it was before
    // its first recorded step, and tests then check the restored keys. The limit of 100 ends the
    // loop should undoing never run out.
    int undo_steps() {
        int steps = 0;
        while (s.mngr.can_undo(nullptr) && steps < 100) {
            s.mngr.undo();
            ++steps;
        }
        return steps;
    }

    // Declared first so that it is constructed before the sheet and the inspector and destroyed
    // after both.
    KRVAppTestHarness harness;
    ShownSheet s{30, 1, 1};
    std::vector<KeyCell*> keys;
    KeyCellTimingInspector inspector;
};

TEST(TimingPage, ButtonsShowTheSelectionsCommonState) {
    struct Case {
        const char* what;
        InterpMode first, second;
        int rate_first, rate_second;
        // The expected indices: blank, hold and inbetween are 0, 1 and 2, and a sample index is
        // the rate less one, so rate 3 gives 2. Keys that disagree give -1.
        int interp_index, sample_index;
    };
    // The two indices are worked out separately. In the first row the modes differ, giving -1,
    // while both rates are 1, giving 0; in the second both keys hold, giving 1, and rates 1 and 2
    // give -1.
    const Case cases[] = {
        {"held and inbetween", interp_hold, interp_inbetween, 1, 1, -1, 0},
        {"rates 1 and 2", interp_hold, interp_hold, 1, 2, 1, -1},
        {"both inbetween at 3's", interp_inbetween, interp_inbetween, 3, 3, 2, 2},
        {"both blank", interp_single_frame, interp_single_frame, 4, 4, 0, 3},
    };
    for (const Case& c : cases) {
        TimingSheet t;
        // The keys get their state before select(), which is what makes the inspector read them.
        t.keys[0]->set_mode(c.first);
        t.keys[1]->set_mode(c.second);
        t.keys[0]->set_sample_rate(c.rate_first);
        t.keys[1]->set_sample_rate(c.rate_second);
        t.select({0, 1});
        EXPECT_EQ(t.inspector.inq_interp_index(), c.interp_index) << c.what;
        EXPECT_EQ(t.inspector.inq_sample_index(), c.sample_index) << c.what;
        KRVForm* form = t.inspector.inq_form();
        // A radio group is named by its first button's id and answers with the offset of the
        // checked button, or -1 when none is checked, so it compares directly with the inspector's
        // index.
        EXPECT_EQ(form->inq_radio(KeyCellTimingInspector::id_blank), c.interp_index) << c.what;
        EXPECT_EQ(form->inq_radio(KeyCellTimingInspector::id_rate1), c.sample_index) << c.what;
    }
}

TEST(TimingPage, CompactPageOffersOnlyBlankAndHold) {
    TimingSheet t(false);
    t.select({0});
    KRVForm* form = t.inspector.inq_form();
    EXPECT_TRUE(form->find_control(KeyCellTimingInspector::id_blank)->isEnabled());
    EXPECT_TRUE(form->find_control(KeyCellTimingInspector::id_hold)->isEnabled());
    EXPECT_FALSE(form->find_control(KeyCellTimingInspector::id_inbetween)->isEnabled());
    for (int id : {KeyCellTimingInspector::id_rate1, KeyCellTimingInspector::id_ease,
                   KeyCellTimingInspector::id_paste, KeyCellTimingInspector::id_presets,
                   KeyCellTimingInspector::id_samples_group}) {
        // isHidden() tells that the control itself was hidden; isVisible() would also be false
        // merely because the form is not on screen.
        EXPECT_TRUE(form->find_control(id)->isHidden()) << id;
    }
    // The curve canvas is absent from this page, not just hidden, so code that asks for it or for
    // the ease editor has to expect null.
    EXPECT_EQ(form->find_control(KeyCellTimingInspector::id_canvas), nullptr);
    EXPECT_EQ(t.inspector.inq_ease_editor(), nullptr);
}

TEST(TimingPage, KeysThatCanInterpolateGetTheEditor) {
    TimingSheet t;
    auto* cell = dynamic_cast<DisplayKeyCell*>(t.keys[0]->inq_display_cell());
    ASSERT_NE(cell, nullptr);
    // Compares addresses: the cell must hand out the shared inspector with the editor, which is a
    // different object from the fixture's own.
    EXPECT_EQ(cell->inq_timing_inspector(), KeyCellTimingInspector::inq_with_editor());
    EXPECT_EQ(cell->inq_sub_inspector(), nullptr);
    // A double negative: it passes when the shared compact inspector says that it is a compact
    // page.
    EXPECT_FALSE(KeyCellTimingInspector::inq_compact()->inq_compact_page() == false);
}

TEST(TimingPage, HoldOnThreeKeysIsOneStepAndRepeatingItRecordsNothing) {
    TimingSheet t;
    // Drops the key at frame 28 from the vector only; it stays in the track. The loops below then
    // cover exactly the three selected keys.
    t.keys.pop_back();
    // Starting from a mode other than hold gives the click something to change and the undo
    // something to restore. Setting the mode directly records no step, or the count at the end
    // would be higher than 1.
    for (KeyCell* key : t.keys) {
        key->set_mode(interp_inbetween);
    }
    t.select({0, 1, 2});
    t.button(KeyCellTimingInspector::id_hold)->click();
    for (KeyCell* key : t.keys) {
        EXPECT_EQ(key->inq_mode(), interp_hold);
    }
    EXPECT_EQ(t.s.undo_label(), KRVString("interp changed"));
    t.inspector.update_when_selection_changed();
    EXPECT_EQ(t.inspector.inq_interp_index(), 1);

    // All three keys hold by now, so this click must not record anything; a second step would make
    // the count below 2.
    t.button(KeyCellTimingInspector::id_hold)->click();
    // One step holds all three changes: undoing it brings every key back.
    EXPECT_EQ(t.undo_steps(), 1);
    for (KeyCell* key : t.keys) {
        EXPECT_EQ(key->inq_mode(), interp_inbetween);
    }
}

TEST(TimingPage, SampleButtonSetsTheRateAsOneStep) {
    TimingSheet t;
    // The key at index 1 is left out on purpose, to show that the rate reaches selected keys only.
    t.select({0, 2});
    // The rate buttons have consecutive ids, so one past id_rate1 is the button for rate 2.
    t.button(KeyCellTimingInspector::id_rate1 + 1)->click();
    EXPECT_EQ(t.keys[0]->inq_sample_rate(), 2);
    EXPECT_EQ(t.keys[1]->inq_sample_rate(), 1);
    EXPECT_EQ(t.keys[2]->inq_sample_rate(), 2);
    EXPECT_EQ(t.s.undo_label(), KRVString("change sample rate"));
    // A rate of 0 is ignored, and the key keeps the 2 it was given by the click.
    t.inspector.set_sample_rate(0);
    EXPECT_EQ(t.keys[0]->inq_sample_rate(), 2);
}

TEST(TimingPage, UnknownTagIsReportedAndChangesNothing) {
    TimingSheet t;
    t.select({0});
    const InterpMode before = t.keys[0]->inq_mode();
    // Capturing has to start before the call that writes the message, and must be ended by
    // GetCapturedStderr(), since Google Test allows one stderr capture at a time.
    testing::internal::CaptureStderr();
    t.inspector.set_interp_tag(7);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Unrecognised tag setting inbetween state."), std::string::npos) << err;
    EXPECT_EQ(t.keys[0]->inq_mode(), before);
    EXPECT_FALSE(t.s.mngr.can_undo(nullptr));
}

TEST(TimingPage, PresetAppliesItsCodeAndTheListReadsItsHeadingAgain) {
    TimingSheet t;
    t.keys[0]->set_mode(interp_inbetween);
    t.select({0});
    ASSERT_NE(t.keys[0]->inq_fairing(), nullptr);
    // The curve code 2 gives, made on a copy of the key's curve.
    Fairing expected(*t.keys[0]->inq_fairing());
    // A separate editor works out the expected curve, so the test compares the preset with what
    // the code itself produces instead of with fixed numbers.
    FairingEditor_PBC reference;
    reference.set_current_fairing(&expected);
    ASSERT_TRUE(reference.set_fairing_type(2));
    // Lets go of the expected curve, so the reference editor keeps no pointer to it during the
    // comparison.
    reference.set_current_fairing(nullptr);

    auto* list = t.inspector.inq_form()->control<QComboBox>(KeyCellTimingInspector::id_presets);
    ASSERT_EQ(list->itemText(3), QString("Slowin"));
    // The argument is a position in the list, not a curve code: the heading is entry 0, and entry
    // 3 applies code 2.
    t.inspector.preset_chosen(3);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(list->currentText(), QString("Timing Library"));
    const Fairing* now = t.keys[0]->inq_fairing();
    // Must hold before the loop, which uses one index for the points of both curves.
    ASSERT_EQ(now->inq_number_of_cps(), expected.inq_number_of_cps());
    for (int i = 0; i < now->inq_number_of_cps(); ++i) {
        // Only the height of each point and the x of its second handle are compared; a difference
        // in the other coordinates would go unnoticed here.
        EXPECT_NEAR(now->inq_control_point(i)->inq_position().y,
                    expected.inq_control_point(i)->inq_position().y, 1e-9);
        EXPECT_NEAR(now->inq_control_point(i)->inq_second_handle().x,
                    expected.inq_control_point(i)->inq_second_handle().x, 1e-9);
    }
    EXPECT_EQ(t.s.undo_label(), KRVString("interp change"));
    // The heading does nothing.
    t.undo_steps();
    // The undo_steps() call above has emptied the undo history, so any step found now could only
    // come from choosing the heading.
    t.inspector.preset_chosen(0);
    EXPECT_FALSE(t.s.mngr.can_undo(nullptr));
}

TEST(TimingPage, DraggingTheEaseCurveIsOneStep) {
    TimingSheet t;
    t.keys[0]->set_mode(interp_inbetween);
    t.select({0});
    FairingEditor_PBC* editor = t.inspector.inq_ease_editor();
    ASSERT_NE(editor, nullptr);
    // The editor is given its size by hand before canvas_to_screen() is used to place the mouse
    // events.
    editor->resized(Vector2(224, 224));
    Fairing* curve = editor->get_current_fairing();
    ASSERT_NE(curve, nullptr);
    ASSERT_GE(curve->inq_number_of_cps(), 2);
    // The press lands exactly on the first point's second handle, and the drags are measured from
    // this position.
    const Vector2 from = curve->inq_control_point(0)->inq_second_handle();
    KRVMouseEvent down(KRVMouseEvent::MouseDown, editor->canvas_to_screen(from));
    // With nothing to undo before the press, every step counted at the end belongs to the drag.
    ASSERT_FALSE(t.s.mngr.can_undo(nullptr));
    editor->mouse_down(&down);
    // Shows that the press caught a point. Without this, a missed press would only show up later
    // as a missing undo step.
    ASSERT_NE(editor->inq_dragged_cp(), nullptr);
    for (double y : {0.1, 0.2, 0.3}) {
        KRVMouseEvent drag(KRVMouseEvent::MouseDragged,
                           editor->canvas_to_screen(Vector2(from.x, from.y + y)));
        editor->mouse_dragged(&drag);
    }
    KRVMouseEvent up(KRVMouseEvent::MouseUp, editor->canvas_to_screen(Vector2(from.x, 0.3)));
    editor->mouse_up(&up);
    EXPECT_EQ(t.s.undo_label(), KRVString("interp change"));
    // Every drag step edited the curve; they are one step together.
    EXPECT_EQ(t.undo_steps(), 1);
}

// Two columns carrying nodes and one without.
struct NodeSheet {
    NodeSheet() {
        for (int i = 0; i < 2; ++i) {
            nodes.push_back(new CNodeGroup());
            s.column(i)->set_node(nodes.back());
        }
    }
    // The destructor's body runs before the members are destroyed, so the columns still exist and
    // can be detached first. The fixture then deletes the nodes it created, and no column is left
    // pointing at a deleted one.
    ~NodeSheet() {
        for (int i = 0; i < 2; ++i) {
            s.column(i)->set_node(nullptr);
        }
        for (XSNode* node : nodes) {
            delete node;
        }
    }
    void inspect(std::initializer_list<int> columns) {
        KRVLinkedList list(false);
        for (int i : columns) {
            list.add(s.column_display(i));
        }
        // The column displays go in the third list; the first two stay empty.
        inspector.set_lists(KRVLinkedList(false), KRVLinkedList(false), list);
    }

    KRVAppTestHarness harness;
    ShownSheet s{20, 3, 1};
    std::vector<XSNode*> nodes;
    NodeColumnSubInspector inspector;
};

TEST(NodePage, DisablingTwoColumnsOneAlreadyDisabled) {
    NodeSheet n;
    n.nodes[1]->set_is_disabled(true);
    n.inspect({0, 1});
    KRVForm* form = n.inspector.inq_form();
    // -1 means that the columns disagree, here one enabled and one disabled, so neither button may
    // be checked.
    EXPECT_EQ(n.inspector.inq_is_disabled(), -1);
    EXPECT_FALSE(form->inq_check(NodeColumnSubInspector::id_enabled));
    EXPECT_FALSE(form->inq_check(NodeColumnSubInspector::id_disabled));

    form->control<QAbstractButton>(NodeColumnSubInspector::id_disabled)->click();
    EXPECT_TRUE(n.nodes[0]->inq_is_disabled());
    EXPECT_TRUE(n.nodes[1]->inq_is_disabled());
    // The form is read without calling inspect() again, so the click itself has to refresh the
    // buttons.
    EXPECT_TRUE(form->inq_check(NodeColumnSubInspector::id_disabled));
    EXPECT_FALSE(form->inq_check(NodeColumnSubInspector::id_enabled));
    // Not undoable: the scene is only marked changed.
    EXPECT_FALSE(n.s.mngr.can_undo(nullptr));

    form->control<QAbstractButton>(NodeColumnSubInspector::id_enabled)->click();
    EXPECT_FALSE(n.nodes[0]->inq_is_disabled());
    EXPECT_EQ(n.inspector.inq_is_disabled(), 0);
    EXPECT_TRUE(form->inq_check(NodeColumnSubInspector::id_enabled));
}

TEST(NodePage, ColumnsWithoutNodesSetNeitherButton) {
    NodeSheet n;
    n.inspect({2});
    KRVForm* form = n.inspector.inq_form();
    // -2 means no node at all, as opposed to -1 for nodes that disagree. The buttons look the same
    // in both cases, so only this value tells them apart.
    EXPECT_EQ(n.inspector.inq_is_disabled(), -2);
    EXPECT_FALSE(form->inq_check(NodeColumnSubInspector::id_enabled));
    EXPECT_FALSE(form->inq_check(NodeColumnSubInspector::id_disabled));
}

TEST(NodeInspectorFactory, NodeClassesThroughXSNodeGetTheNodeInspector) {
    // Both initialisers are local objects, made before the first lookup and alive until the last.
    CNodeNullDLLInitialiser null_nodes;
    CNodeAffineDLLInitialiser affine_nodes;
    // All three names must give the very same inspector object, XSNode itself included.
    for (const char* name : {"CNodeGroup", "CNodeCamera", "XSNode"}) {
        EXPECT_EQ(XSUIFactory::get_inspector(name), NodeColumnSubInspector::inq_inspector())
            << name;
    }
    // CNode gets no inspector here, just like a name that does not exist, so callers of
    // get_inspector() must be ready for null.
    for (const char* name : {"CNode", "NoSuchNodeClass"}) {
        EXPECT_EQ(XSUIFactory::get_inspector(name), nullptr) << name;
    }
}

}  // namespace
