// The receiver-node inspector: its list of transmitters, the row it
// selects for the inspected receivers, choosing a transmitter for them
// (checked per receiver, one undo step), and the graph watcher that
// follows the inspected scene.

#include <gtest/gtest.h>

#include <QListWidget>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "compositor/null/CNodeUniversalReceiver.h"
#include "compositor/null/CNodeUniversalTransmitter.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "compositor/ui/tests/SceneGraphTestSupport.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/XSUIFactory.h"
#include "xsheet/ui/columns/ReceiverColumnSubInspector_qt.h"
#include "xsheet/ui/columns/ReceiverGraphWatcher.h"
#include "xsheet/ui/columns/ReceiverUIDLLInitialiser.h"
#include "xsheet/ui/tests/XSheetUITestSupport.h"

namespace {

// A scene graph with transmitters "A", "B" and one left unnamed, and
// receivers shown as columns of an exposure sheet.
struct Receivers {
    // The receiver at index i of the vector is also the node of column i, so a test can name both
    // by one number. The transmitters are made in the order A, B, unnamed, which the tests rely on
    // as list indexes 0, 1 and 2.
    Receivers() {
        a = transmitter("A");
        b = transmitter("B");
        unnamed = transmitter(nullptr);
        for (int i = 0; i < 3; ++i) {
            auto* receiver = make_node<CNodeUniversalReceiver>(g.graph, Vector2(i * 100, -300));
            receivers.push_back(receiver);
            sheet.column(i)->set_node(receiver);
        }
    }
    // The columns let go of their nodes while the sheet and the graph both still exist; the
    // members are destroyed only after this body has run.
    ~Receivers() {
        for (int i = 0; i < 3; ++i) {
            sheet.column(i)->set_node(nullptr);
        }
    }
    // A null name leaves the column's header text untouched, which is how the unnamed transmitter
    // comes about. In the list it appears as "Transmit".
    XSNode* transmitter(const char* name) {
        auto* node = make_node<CNodeUniversalTransmitter>(g.graph, Vector2(0, -200));
        if (name != nullptr) {
            node->inq_column()->set_header_text(name);
        }
        return node;
    }
    // A failed ASSERT_NE returns from this helper only, so the calling test would run on with the
    // receiver unfed.
    void feed(CNode* receiver, CNode* from) {
        ASSERT_NE(g.graph->make_connection(output_of(from), input_of(receiver), false), nullptr);
    }
    // Only the third of the three lists is filled, with the display column of each given index. A
    // second call replaces the receivers inspected before, so one fixture can step through several
    // selections.
    void inspect(std::initializer_list<int> columns) {
        KRVLinkedList list(false);
        for (int i : columns) {
            list.add(sheet.column_display(i));
        }
        inspector.set_lists(KRVLinkedList(false), KRVLinkedList(false), list);
    }
    QStringList rows() const {
        QStringList out;
        for (int i = 0; i < inspector.inq_list()->count(); ++i) {
            out << inspector.inq_list()->item(i)->text();
        }
        return out;
    }
    CNode* fed_by(int i) const {
        return static_cast<CNodeUniversalReceiver*>(receivers[i])->inq_transmitter();
    }
    KRVString undo_label() const {
        KRVString label;
        g.mngr.can_undo(&label);
        return label;
    }

    // Declaration order matters: the harness is built first and destroyed last, so the graph, the
    // sheet and the inspector live entirely within its lifetime. The inspector, declared last,
    // goes first.
    KRVAppTestHarness harness;
    ShownGraph g;
    ShownSheet sheet{20, 3, 1};
    XSNode* a = nullptr;
    XSNode* b = nullptr;
    XSNode* unnamed = nullptr;
    std::vector<CNode*> receivers;
    ReceiverColumnSubInspector inspector;
};

}  // namespace

TEST(ReceiverInspector, ListsTheTransmittersByNameThenTheTwoStates) {
    Receivers r;
    r.inspect({0});
    EXPECT_EQ(r.rows(), QStringList({"A", "B", "Transmit", "Not Connected", "Multiple Selection"}));
    EXPECT_EQ(r.inspector.inq_transmitter_name(1), KRVString("B"));
    EXPECT_EQ(r.inspector.inq_transmitter_name(9), KRVString());
    EXPECT_EQ(r.inspector.inq_name(), KRVString("Column"));
    EXPECT_EQ(r.inspector.inq_property_page()->findChild<QListWidget*>(), r.inspector.inq_list());
}

TEST(ReceiverInspector, SelectsTheFeedingTransmitterNotConnectedOrMultipleSelection) {
    Receivers r;
    r.feed(r.receivers[0], r.b);
    // The index counts transmitters and is negative for the two states, while the row counts list
    // lines. With three transmitters, index 1 is row 1, -1 is the first line after them, row 3,
    // and -2 is row 4.
    struct Case {
        std::initializer_list<int> columns;
        int index;
        int row;
    };
    const Case cases[] = {
        {{0}, 1, 1},     // fed by B
        {{1}, -1, 3},    // "Not Connected"
        {{0, 1}, -2, 4}  // "Multiple Selection"
    };
    for (const Case& c : cases) {
        r.inspect(c.columns);
        EXPECT_EQ(r.inspector.inq_current_index(), c.index) << c.row;
        EXPECT_EQ(r.inspector.inq_list()->currentRow(), c.row);
    }
}

TEST(ReceiverInspector, ChoosingATransmitterRewiresEveryReceiverInOneUndoableStep) {
    Receivers r;
    r.feed(r.receivers[0], r.a);
    r.inspect({0, 1});
    // Changing the current row is what makes the inspector rewire the receivers. Row 1 is
    // transmitter B.
    r.inspector.inq_list()->setCurrentRow(1);
    EXPECT_EQ(r.fed_by(0), r.b);
    EXPECT_EQ(r.fed_by(1), r.b);
    // B must replace A on the input, not join it, hence exactly one connection.
    EXPECT_EQ(input_of(r.receivers[0])->inq_n_connections(), 1);
    EXPECT_EQ(r.undo_label(), KRVString("Make T/R Connection"));
    // One undo has to bring back both receivers, each to its own earlier state: receiver 0 to A,
    // receiver 1 to no transmitter.
    ASSERT_TRUE(r.g.mngr.undo());
    EXPECT_EQ(r.fed_by(0), r.a);
    EXPECT_EQ(r.fed_by(1), nullptr);
    // Earlier steps may still be undoable, so the test rules out only a second step with the same
    // label, which would mean that one was recorded per receiver.
    EXPECT_FALSE(r.g.mngr.can_undo(nullptr) && r.undo_label() == KRVString("Make T/R Connection"));
}

TEST(ReceiverInspector, AReceiverFailingTheCheckKeepsItsInputWhileTheOthersAreRewired) {
    Receivers r;
    r.feed(r.receivers[0], r.a);
    r.feed(r.receivers[1], r.a);
    // The unnamed transmitter is fed by receiver 0: feeding receiver 0 from
    // it would close a loop.
    ASSERT_NE(r.g.graph->make_connection(output_of(r.receivers[0]), input_of(r.unnamed), false),
              nullptr);
    r.inspect({0, 1});
    r.inspector.rebuild_transmitters();
    EXPECT_FALSE(ReceiverColumnSubInspector_PBC::check_connection(r.unnamed, r.receivers[0]));
    EXPECT_TRUE(ReceiverColumnSubInspector_PBC::check_connection(r.unnamed, r.receivers[1]));
    // Asked by index, the check passes although receiver 0 fails it, since receiver 1 can still be
    // connected. Index 2 is the unnamed transmitter.
    EXPECT_TRUE(r.inspector.check_connection(2));
    r.inspector.inq_list()->setCurrentRow(2);
    EXPECT_EQ(r.fed_by(0), r.a);
    EXPECT_EQ(input_of(r.receivers[0])->inq_n_connections(), 1);
    EXPECT_EQ(r.fed_by(1), r.unnamed);

    // With every receiver failing nothing changes and nothing is recorded.
    r.inspect({0});
    const int steps = r.g.mngr.can_undo(nullptr) ? 1 : 0;
    KRVString before = r.undo_label();
    r.inspector.connect_to(2);
    EXPECT_EQ(r.fed_by(0), r.a);
    EXPECT_EQ(r.g.mngr.can_undo(nullptr) ? 1 : 0, steps);
    EXPECT_EQ(r.undo_label(), before);
}

TEST(ReceiverInspector, NotConnectedAndMultipleSelectionChangeNothing) {
    Receivers r;
    r.feed(r.receivers[0], r.a);
    r.inspect({0});
    ASSERT_EQ(r.inspector.inq_list()->currentRow(), 0);
    // Row 4, "Multiple Selection", is not a choice: the list must jump back to row 0, the line of
    // transmitter A that still feeds the receiver.
    r.inspector.inq_list()->setCurrentRow(4);
    EXPECT_EQ(r.inspector.inq_list()->currentRow(), 0);
    EXPECT_EQ(r.fed_by(0), r.a);
    // Choosing row 3, "Not Connected", must leave the existing wire in place; it does not
    // disconnect.
    r.inspector.inq_list()->setCurrentRow(3);
    EXPECT_EQ(r.fed_by(0), r.a);
    EXPECT_EQ(input_of(r.receivers[0])->inq_n_connections(), 1);
}

TEST(ReceiverInspector, TheWatcherFollowsTheInspectedGraphAfterTheFirstSceneCloses) {
    KRVAppTestHarness harness;
    ReceiverColumnSubInspector inspector;
    ShownSheet sheet{20, 1, 1};
    {
        ShownGraph first;
        auto* receiver = make_node<CNodeUniversalReceiver>(first.graph, Vector2(0, -300));
        sheet.column(0)->set_node(receiver);
        KRVLinkedList list(false);
        list.add(sheet.column_display(0));
        inspector.set_lists(KRVLinkedList(false), KRVLinkedList(false), list);
        ASSERT_NE(inspector.inq_watcher(), nullptr);
        EXPECT_EQ(inspector.inq_watcher()->inq_graph(), first.graph);
        // Setting the lists may leave the flag raised, so it is cleared here; only then does the
        // check below show that the new transmitter raised it.
        inspector.clear_need_update();
        make_node<CNodeUniversalTransmitter>(first.graph, Vector2(0, -200));
        EXPECT_TRUE(inspector.inq_need_update());
        // The column must drop the node before the block ends and the graph that holds it is
        // destroyed.
        sheet.column(0)->set_node(nullptr);
    }
    ShownGraph second;
    auto* receiver = make_node<CNodeUniversalReceiver>(second.graph, Vector2(0, -300));
    sheet.column(0)->set_node(receiver);
    KRVLinkedList list(false);
    list.add(sheet.column_display(0));
    inspector.set_lists(KRVLinkedList(false), KRVLinkedList(false), list);
    ASSERT_NE(inspector.inq_watcher(), nullptr);
    EXPECT_EQ(inspector.inq_watcher()->inq_graph(), second.graph);
    inspector.clear_need_update();
    make_node<CNodeUniversalTransmitter>(second.graph, Vector2(0, -200));
    EXPECT_TRUE(inspector.inq_need_update());
    inspector.update_when_selection_changed();
    // One unnamed transmitter and the two state lines make three rows. A leftover from the first
    // graph, which also had one, would make four.
    EXPECT_EQ(inspector.inq_list()->item(0)->text(), QStringLiteral("Transmit"));
    EXPECT_EQ(inspector.inq_list()->count(), 3);
    sheet.column(0)->set_node(nullptr);
}

TEST(ReceiverInspector, IsRegisteredForReceiverColumnsOncePerProcess) {
    // Two initialisers are built in a row so that the second one follows a finished registration;
    // the lookup by class name must still give the one shared inspector.
    ReceiverUIDLLInitialiser first;
    ReceiverUIDLLInitialiser second;
    EXPECT_EQ(XSUIFactory::get_inspector("CNodeUniversalReceiver"),
              ReceiverColumnSubInspector::inq_inspector());
}

TEST(ReceiverInspector, AReceiverHiddenInAGroupIsRewiredOnItsSceneGraphWindow) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    SceneGraphWindow* window = app.inq_current_ui_scene()->inq_graph_window();
    CNodeGraph* graph = window->inq_graph();
    auto* transmitter = make_node<CNodeUniversalTransmitter>(graph, Vector2(300, 0));
    auto* group = make_node<CNodeTransform>(graph, Vector2(300, -100));
    auto* receiver = make_node<CNodeUniversalReceiver>(graph, Vector2(300, -200));
    // The receiver is put in a group that is then collapsed, and the window is refilled from the
    // scene, so that the receiver has no display node of its own. The canvas for the new wire
    // therefore cannot be taken from the receiver's display node.
    graph->make_connection(output_of(receiver), input_of(group), true);
    receiver->add_to_group(group);
    receiver->set_is_hidden(true);
    group->toggle_collapse_state();
    window->install_graph(app.inq_current_ui_scene());
    ASSERT_EQ(receiver->inq_display_node(), nullptr);

    ShownSheet sheet{20, 1, 1};
    sheet.column(0)->set_node(receiver);
    ReceiverColumnSubInspector inspector;
    KRVLinkedList list(false);
    list.add(sheet.column_display(0));
    inspector.set_lists(KRVLinkedList(false), KRVLinkedList(false), list);
    ASSERT_EQ(inspector.inq_transmitters().size(), 1u);
    inspector.connect_to(0);
    CNodeConnection* made =
        static_cast<CNodeConnection*>(input_of(receiver)->inq_connections_list()->inq_at(0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->inq_output_channel(), output_of(transmitter));
    // Its wire belongs to the window's canvas, as every other wire does.
    ASSERT_NE(made->inq_display_connection(), nullptr);
    EXPECT_EQ(made->inq_display_connection()->inq_canvas(), window->get_canvas());
    KRVString label;
    graph->inq_change_recorder()->inq_change_mngr()->can_undo(&label);
    EXPECT_EQ(label, KRVString("Make T/R Connection"));
    ASSERT_TRUE(graph->inq_change_recorder()->inq_change_mngr()->undo());
    EXPECT_EQ(input_of(receiver)->inq_n_connections(), 0);
    sheet.column(0)->set_node(nullptr);
    app.terminated();
}
