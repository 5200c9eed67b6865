// The null, group, macro, transmit and receive nodes: registration, pass
// through, names that follow their sources, and membership links.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "compositor/core/CDataImage.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/CNodeRepository.h"
#include "compositor/imagenodes/CNodeNullOp.h"
#include "compositor/imagenodes/CNodeScreen.h"
#include "compositor/null/CNodeGroup.h"
#include "compositor/null/CNodeNullTransform.h"
#include "compositor/null/CNodeUniversalMacro.h"
#include "compositor/null/CNodeUniversalReceiver.h"
#include "compositor/null/CNodeUniversalTransmitter.h"
#include "compositor/null/NodeLibrary.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/XSheet.h"

namespace {

// Gives each test a fresh sheet and graph. Nodes made with add() join the graph; a test that takes
// one out with remove_node deletes it itself.
class NullNodes : public ::testing::Test {
  protected:
    NullNodes() {
        NodeLibrary::register_families();
        sheet.set_length(24);
    }
    // Builds the node through its class descriptor, as N has to be registered before it can be
    // made. The casts are unchecked, so N must be the class its descriptor creates.
    template <class N>
    N* add(const char* name = nullptr) {
        auto* desc = static_cast<const CNodeDescriptor*>(N::inq_class_descriptor_s());
        auto* node = static_cast<N*>(desc->new_node(&graph, nullptr));
        node->add_to_graph(&graph);
        if (name != nullptr) {
            rename(node, name);
        }
        return node;
    }
    static void rename(XSNode* node, const char* name) {
        node->inq_column()->set_header_text(KRVString(name));
    }
    // Joins channel 0 of both ends, so both nodes need at least one channel. Tests read names
    // straight after this call, and so rely on the connection telling the receiving node about its
    // new input.
    void connect(CNode* from, CNode* to) {
        graph.make_connection(from->inq_outputs()->inq_channel(0), 1 << 20,
                              to->inq_inputs()->inq_channel(0), 1 << 20, true);
    }
    // Declared before the graph, which takes its address: members are destroyed in reverse order,
    // so the sheet outlives the graph.
    XSheet sheet{nullptr};
    CNodeGraph graph{&sheet};
};

TEST_F(NullNodes, FiveUniversalTypesInTheMiscCategory) {
    struct Row {
        const char* class_name;
        int version;
        const char* user_name;
        bool hidden;
        int channels;
    };
    // The macro is the one hidden row and the one without channels.
    for (const Row& r : {Row{"CNodeNullTransform", 118, "Null", false, 1},
                         Row{"CNodeGroup", -1, "Group", false, 1},
                         Row{"CNodeUniversalMacro", -1, "Macro", true, 0},
                         Row{"CNodeUniversalTransmitter", -1, "Transmit", false, 1},
                         Row{"CNodeUniversalReceiver", -1, "Receive", false, 1}}) {
        // The checks are shared by five rows, so a failure needs the class name to tell which row
        // it came from.
        SCOPED_TRACE(r.class_name);
        auto* desc =
            dynamic_cast<CNodeDescriptor*>(ClassManager::inq_main()->find_cd_for(r.class_name));
        // Stops the test on a missing or differently typed descriptor, as the checks below
        // dereference it.
        ASSERT_NE(desc, nullptr);
        EXPECT_EQ(std::string(desc->inq_base_name()), "DWNode");
        EXPECT_EQ(desc->inq_version(), r.version);
        EXPECT_EQ(desc->inq_user_type_name().str(), r.user_name);
        EXPECT_EQ(desc->inq_catagory_type(), 0);
        EXPECT_EQ(desc->inq_is_hidden(), r.hidden);
        EXPECT_EQ(desc->inq_n_inputs(), r.channels);
        EXPECT_EQ(desc->inq_n_outputs(), r.channels);
        EXPECT_EQ(desc->inq_data_type(), 1);
    }
    auto* null_node = add<CNodeNullTransform>();
    EXPECT_TRUE(null_node->inq_is_universal());
    // The caller owns the new operation, hence the unique_ptr.
    std::unique_ptr<CNodeOp> op(null_node->new_nodeop(0));
    EXPECT_NE(dynamic_cast<CNodeNullOp*>(op.get()), nullptr);
    auto* macro = add<CNodeUniversalMacro>();
    EXPECT_TRUE(macro->inq_hidden());
    EXPECT_EQ(macro->inq_n_input_channels(), 0);
}

// The null node between source and transmitter lends no name of its own: the transmitter becomes
// "Sky" through it.
TEST_F(NullNodes, ATransmitterIsNamedAfterItsSources) {
    auto* sky = add<CNodeScreen>("Sky");
    auto* null_node = add<CNodeNullTransform>();
    auto* tx = add<CNodeUniversalTransmitter>();
    connect(sky, null_node);
    connect(null_node, tx);
    EXPECT_EQ(tx->inq_name().str(), "Sky");
    EXPECT_TRUE(tx->inq_follows_sources());

    // Fed instead by a node with two sources: named after both.
    auto* ground = add<CNodeScreen>("Ground");
    auto* both = add<CNodeNullTransform>();
    // Two wires end on the same input channel, so one node has two sources and its source names
    // must hold both.
    graph.make_connection(sky->inq_outputs()->inq_channel(0), 1 << 20,
                          both->inq_inputs()->inq_channel(0), 1 << 20, true);
    graph.make_connection(ground->inq_outputs()->inq_channel(0), 1 << 20,
                          both->inq_inputs()->inq_channel(0), 1 << 20, true);
    // The old feed goes before the new one is made, so the names checked below come through the
    // two-source node.
    graph.remove_node(null_node);
    delete null_node;
    connect(both, tx);
    EXPECT_EQ(tx->inq_name(), both->inq_source_node_names());
    // Looks for each name separately, which leaves their order and the separator out of the test.
    EXPECT_NE(tx->inq_name().str().find("Sky"), std::string::npos);
    EXPECT_NE(tx->inq_name().str().find("Ground"), std::string::npos);
}

TEST_F(NullNodes, AUserNameStopsTheFollowingAndTheAutomaticNameRestartsIt) {
    auto* sky = add<CNodeScreen>("Sky");
    auto* tx = add<CNodeUniversalTransmitter>();
    connect(sky, tx);
    ASSERT_EQ(tx->inq_name().str(), "Sky");
    // The last name given was "Sky", so the refresh sees "Main" as a user's name and stops
    // following.
    rename(tx, "Main");
    tx->input_connections_changed();
    EXPECT_EQ(tx->inq_name().str(), "Main");
    EXPECT_FALSE(tx->inq_follows_sources());
    // The automatic name is now "Cloud", but the transmitter no longer follows and must stay
    // "Main".
    rename(sky, "Cloud");
    tx->input_connections_changed();
    EXPECT_EQ(tx->inq_name().str(), "Main");
    // This header equals the current automatic name, which switches following on again without
    // renaming anything.
    rename(tx, "Cloud");
    tx->input_connections_changed();
    EXPECT_TRUE(tx->inq_follows_sources());
    // Proves that following really resumed: header and last name are both "Cloud", so the next
    // refresh takes "Sea".
    rename(sky, "Sea");
    tx->input_connections_changed();
    EXPECT_EQ(tx->inq_name().str(), "Sea");
}

// Unconnected, the receiver keeps "Rx" through a refresh and answers null for its transmitter.
// Connecting it replaces even that given name with "Main".
TEST_F(NullNodes, AReceiverTakesItsTransmittersNameOnceConnected) {
    auto* rx = add<CNodeUniversalReceiver>("Rx");
    rx->input_connections_changed();
    EXPECT_EQ(rx->inq_name().str(), "Rx");
    EXPECT_EQ(rx->inq_transmitter(), nullptr);
    auto* tx = add<CNodeUniversalTransmitter>("Main");
    connect(tx, rx);
    EXPECT_EQ(rx->inq_transmitter(), tx);
    EXPECT_EQ(rx->inq_name().str(), "Main");
    EXPECT_FALSE(rx->inq_can_connect_to_input_chans());
}

TEST_F(NullNodes, AReceiverShowsItsInputOnlyWhileAnEndIsSelected) {
    auto* tx = add<CNodeUniversalTransmitter>();
    auto* rx = add<CNodeUniversalReceiver>();
    connect(tx, rx);
    EXPECT_EQ(rx->inq_n_vis_input_channels(), 0);
    tx->set_is_selected(true);
    EXPECT_EQ(rx->inq_n_vis_input_channels(), 1);
    // Deselected before the receiver is selected, so that the last check shows that either end is
    // enough alone.
    tx->set_is_selected(false);
    rx->set_is_selected(true);
    EXPECT_EQ(rx->inq_n_vis_input_channels(), 1);
}

TEST_F(NullNodes, NothingBehindAReceiverIsADescendent) {
    auto* a = add<CNodeScreen>("A");
    auto* null_node = add<CNodeNullTransform>();
    auto* tx = add<CNodeUniversalTransmitter>();
    auto* rx = add<CNodeUniversalReceiver>();
    auto* after = add<CNodeNullTransform>();
    connect(a, null_node);
    connect(null_node, tx);
    connect(tx, rx);
    connect(rx, after);
    // The returned list is freed by the caller, while the nodes in it stay with the graph.
    std::unique_ptr<KRVLinkedList> own(rx->inq_descendents(true, false));
    EXPECT_EQ(own->count(), 0);
    std::unique_ptr<KRVLinkedList> below(after->inq_descendents(true, false));
    // The walk from the node after the receiver includes the receiver and stops there, so neither
    // the transmitter nor the screen behind it appears.
    EXPECT_NE(below->find(rx), nullptr);
    EXPECT_EQ(below->find(tx), nullptr);
    EXPECT_EQ(below->find(a), nullptr);
}

TEST_F(NullNodes, ATransmitterAnswersItsLastReceiver) {
    auto* tx = add<CNodeUniversalTransmitter>();
    EXPECT_EQ(tx->inq_receiver(), nullptr);
    auto* first = add<CNodeUniversalReceiver>();
    auto* second = add<CNodeUniversalReceiver>();
    auto* other = add<CNodeNullTransform>();
    connect(tx, first);
    connect(tx, second);
    // Connected last but not a receiver, so the answer must remain the second receiver: the type
    // counts before the order.
    connect(tx, other);
    EXPECT_EQ(tx->inq_receiver(), second);
}

TEST_F(NullNodes, MacroMembersAreAddedOnceAndRemoved) {
    auto* macro = add<CNodeUniversalMacro>();
    auto* a = add<CNodeNullTransform>();
    auto* b = add<CNodeNullTransform>();
    macro->add_node(a);
    macro->add_node(b);
    // A repeated add leaves the count at two.
    macro->add_node(a);
    EXPECT_EQ(macro->inq_constituent_nodes()->count(), 2);
    // The macro is not its own member, and removing a non-member must change nothing.
    macro->remove_node(macro);
    EXPECT_EQ(macro->inq_constituent_nodes()->count(), 2);
    macro->remove_node(a);
    ASSERT_EQ(macro->inq_constituent_nodes()->count(), 1);
    EXPECT_EQ(macro->inq_constituent_nodes()->inq_first(), b);
    // At this point the macro still holds one member, yet its clone starts with none: membership
    // is not copied.
    std::unique_ptr<KRVObject> copy(macro->clone());
    EXPECT_EQ(static_cast<CNodeUniversalMacro*>(copy.get())->inq_constituent_nodes()->count(), 0);
}

TEST_F(NullNodes, RemovingAMacroOrGroupUnlinksItsMembers) {
    auto* macro = add<CNodeUniversalMacro>();
    auto* group = add<CNodeGroup>();
    auto* a = add<CNodeNullTransform>();
    auto* b = add<CNodeNullTransform>();
    macro->add_node(a);
    // The macro's list and the node's own pointer are separate halves of the link, so the test
    // sets both. The group is linked from the node's side here.
    a->add_to_macro(macro);
    b->add_to_group(group);
    // The member outlives its macro, so its pointer must be null afterwards rather than point at a
    // deleted node.
    graph.remove_node(macro);
    delete macro;
    EXPECT_EQ(a->inq_macro(), nullptr);
    graph.remove_node(group);
    delete group;
    EXPECT_EQ(b->inq_group(), nullptr);
}

TEST_F(NullNodes, AMacroStoresItsMembersAsReferences) {
    auto* macro = add<CNodeUniversalMacro>();
    auto* a = add<CNodeNullTransform>("A");
    auto* b = add<CNodeNullTransform>("B");
    macro->add_node(a);
    macro->add_node(b);
    BinOStream os;
    os.insert_with_class_hdr(&graph);
    os.close_stream();
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<CNodeGraph> read(CNodeGraph::read_owned_from(is));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(is.inq_error_state(), 0);
    CNodeUniversalMacro* read_macro = nullptr;
    // The macro is searched for by type, since pointers into the written graph say nothing about
    // the nodes of the one read back.
    for (KRVObject* obj : *read->inq_nodes_list()) {
        if (auto* m = dynamic_cast<CNodeUniversalMacro*>(obj)) {
            read_macro = m;
        }
    }
    ASSERT_NE(read_macro, nullptr);
    const KRVLinkedList* members = read_macro->inq_constituent_nodes();
    ASSERT_EQ(members->count(), 2);
    // The graph owns the nodes; a member list owning them too would delete them twice.
    EXPECT_FALSE(members->inq_owns_elements());
    // Finding each member in the read graph's own list shows that the references led to its nodes
    // and not to separate copies.
    for (KRVObject* m : *members) {
        EXPECT_NE(read->inq_nodes_list()->find(m), nullptr);
    }
}

}  // namespace
