// Graph nodes that carry columns: the column joins and leaves the sheet
// with the node, is found again by label after loading, names the node,
// goes with the node when nobody else holds it; the node's stream forms;
// the column preferences files of a node type.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "compositor/core/CNodeCatagory.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/CNodeTypeRegistry.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/DLLInitialiser.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFolders.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/krvlib/NumberedList.h"
#include "tests/fixtures/OldNodeLayout.h"
#include "tests/fixtures/ScratchFolder.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/DWNode.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColPrefs.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/model/tests/SheetTestSupport.h"

// A node type whose user name is "N/S Move".
class TColumnNode : public DWNode {
  public:
    TColumnNode() = default;
    TColumnNode(const TColumnNode&) = default;
    // The test class's own field follows the node's part, so a test sees
    // that part end exactly where it should.
    explicit TColumnNode(KRVIStream& is) : DWNode(is) { is >> marker; }
    // Written in the order the stream constructor reads: the node's part, then marker.
    void storer(KRVOStream& os) override {
        DWNode::storer(os);
        os << marker;
    }
    int marker = 12345;

    // Returns the pointer by reference so that register_column_node can fill it; until then it is
    // null.
    static CNodeDescriptor*& descriptor() {
        static CNodeDescriptor* desc = nullptr;
        return desc;
    }
    const ClassDescriptor* inq_class_descriptor() const override { return descriptor(); }
    const char* class_name() const override { return "TColumnNode"; }
    KRVObject* clone() const override { return new TColumnNode(*this); }
    int inq_type() const override {
        static const int type = register_type(KRVString("TColumnNode"));
        return type;
    }
    CNodeOp* new_nodeop(int) override { return nullptr; }

    using XSNode::add_subcolumn;
};

// Preferences of TPrefSub: one number.
class TPrefs : public SubColPrefs {
  public:
    TPrefs(SubColumn* sub, int value) : SubColPrefs(sub), value(value) {}
    explicit TPrefs(KRVIStream& is) : SubColPrefs(is) { is >> value; }
    KRV_DECLARE_PERSISTENT(TPrefs)
    void storer(KRVOStream& os) override {
        SubColPrefs::storer(os);
        os << value;
    }
    int value = 0;
};

KRV_DEFINE_PERSISTENT(TPrefs, "SubColPrefs", -1)

// A track with one setting kept in the preferences file.
class TPrefSub : public SubColumn {
  public:
    SubColPrefs* create_preferences_object() override { return new TPrefs(this, setting); }
    void apply_preferences_object(SubColPrefs* prefs) override {
        // The cast is unchecked, so the caller must hand over a TPrefs.
        setting = static_cast<TPrefs*>(prefs)->value;
        // Counts the calls, since a stored value equal to the present one would not show in
        // setting.
        ++applied;
    }
    int setting = 0;
    int applied = 0;
};

namespace {

KRVObject* read_column_node(KRVIStream& is) {
    return new TColumnNode(is);
}

CNode* make_column_node(CNodeGraph*, bool* more) {
    if (more != nullptr) {
        *more = false;
    }
    return new TColumnNode();
}

void register_column_node() {
    // The static initialiser runs the lambda once per process, however often SetUp and new_node
    // come by, so the type is registered a single time.
    static const bool done = [] {
        CNodeCatagory::init();
        TPrefs::inq_class_descriptor_s();
        DLLInitialiser init;
        TColumnNode::descriptor() =
            new CNodeDescriptor("TColumnNode", "DWNode", &read_column_node, -1, nullptr, "N/S Move",
                                10, false, 1, 1, 100, &make_column_node);
        init.add(TColumnNode::descriptor());
        // Runs after add, so that the new descriptor is among those being set up.
        init.static_link_setup();
        return true;
    }();
    (void)done;
}

TColumnNode* new_node(CNodeGraph* graph = nullptr) {
    // Has to come first, as the descriptor is null before registration. Without a graph the node
    // stands alone and the caller owns it.
    register_column_node();
    return static_cast<TColumnNode*>(TColumnNode::descriptor()->new_node(graph, nullptr));
}

bool sheet_lists(const XSheet& sheet, const Column* column) {
    return sheet.inq_sub_column_list()->find(column) != nullptr;
}

// Writes a lone TColumnNode in the layout of an older system version (no
// channel sets, no group or macro), under the real class's header.
class OldColumnNode : public KRVObject {
  public:
    OldColumnNode(int version, long label, int changed)
        : m_version(version), m_label(label), m_changed(changed) {}
    // Naming the real class in the header makes the reader build a TColumnNode from these older
    // bytes.
    const ClassDescriptor* inq_class_descriptor() const override {
        return TColumnNode::descriptor();
    }
    void storer(KRVOStream& os) override {
        write_old_dwnode_part(os, m_version, Vector2(3.0, 4.0), m_label, m_changed);
        os << 12345;  // a marker after the node's fields
    }

  private:
    int m_version;
    long m_label;
    int m_changed;
};

class NodesWithColumns : public ::testing::Test {
  protected:
    void SetUp() override { register_column_node(); }
    // Declared before graph, which is given its address. Members are destroyed in reverse order,
    // so the graph goes first.
    XSheet sheet{nullptr};
    CNodeGraph graph{&sheet};
};

TEST_F(NodesWithColumns, ColumnJoinsAndLeavesTheSheetWithTheNode) {
    TColumnNode* node = new_node(&graph);
    Column* column = node->inq_column();
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->inq_node(), node);
    // 0 means that the column is in no sheet; the node has a label to report once add_to_graph has
    // put it there.
    EXPECT_EQ(node->inq_column_label(), 0u);

    node->add_to_graph(&graph);
    EXPECT_TRUE(sheet_lists(sheet, column));
    EXPECT_NE(column->inq_label(), 0u);
    EXPECT_EQ(node->inq_column_label(), column->inq_label());
    EXPECT_EQ(node->inq_graph(), &graph);

    node->remove_from_graph();
    // Leaving takes away the label and the place in the sheet, but the node keeps the same Column
    // object, so it can join again below.
    EXPECT_EQ(node->inq_column_label(), 0u);
    EXPECT_FALSE(sheet_lists(sheet, column));
    EXPECT_EQ(node->inq_column(), column);
    EXPECT_EQ(node->inq_graph(), nullptr);

    node->add_to_graph(&graph);
    EXPECT_TRUE(sheet_lists(sheet, column));
    EXPECT_EQ(node->inq_column_label(), column->inq_label());
}

TEST_F(NodesWithColumns, NewNodeIsNamedAfterItsType) {
    std::unique_ptr<TColumnNode> node(new_node());
    EXPECT_EQ(node->inq_name().str(), "N/S Move");
    EXPECT_EQ(node->inq_column()->inq_colour_type(), CNodeCatagory::find_colour_type(10));
    // The node's name is read from the column's header, so changing the header renames the node.
    node->inq_column()->set_header_text("Truck in");
    EXPECT_EQ(node->inq_name().str(), "Truck in");
    // A header already given is kept by init.
    node->init();
    EXPECT_EQ(node->inq_name().str(), "Truck in");
}

TEST_F(NodesWithColumns, SummaryIsThatOfTheOnlySubColumn) {
    std::unique_ptr<TColumnNode> node(new_node());
    auto* first = new SubColumn();
    node->add_subcolumn(1, first, "One");
    // The node passes on the summary of its one sub column, which with this key is three dots.
    // Once there are two, neither speaks for the node and the text is empty.
    first->make_key(5);
    EXPECT_EQ(node->inq_summary().str(), "...");
    node->add_subcolumn(2, new SubColumn(), "Two");
    EXPECT_EQ(node->inq_summary().str(), "");
}

TEST_F(NodesWithColumns, SubColumnsKeepTheLabelsTheNodeGaveThem) {
    std::unique_ptr<TColumnNode> node(new_node());
    auto* move = new SubColumn();
    move->set_label(6);
    node->add_subcolumn(6, move, "Move");
    auto* next = new SubColumn();
    // Label 0 asks for a new one to be given, so the test reads it back instead of expecting a
    // certain number.
    node->add_subcolumn(0, next, "Next");
    EXPECT_EQ(node->inq_subcolumn(6), move);
    EXPECT_EQ(*move->inq_header_text(), KRVString("Move"));
    EXPECT_NE(next->inq_label(), 0u);
    EXPECT_EQ(node->inq_subcolumn(next->inq_label()), next);
    EXPECT_EQ(node->inq_subcolumn(99), nullptr);
}

TEST_F(NodesWithColumns, CopyCarriesItsOwnColumn) {
    TColumnNode* node = new_node(&graph);
    node->add_subcolumn(1, new SubColumn(), "One");
    node->add_to_graph(&graph);
    // Cloned while the source is in the sheet and has a label. The copy starts outside it with
    // label 0, and its column must point back to the copy, not to the source.
    std::unique_ptr<TColumnNode> copy(static_cast<TColumnNode*>(node->clone()));
    ASSERT_NE(copy->inq_column(), nullptr);
    EXPECT_NE(copy->inq_column(), node->inq_column());
    EXPECT_EQ(copy->inq_column()->inq_node(), copy.get());
    EXPECT_EQ(copy->inq_column_label(), 0u);
    EXPECT_EQ(copy->inq_name(), node->inq_name());
    ASSERT_NE(copy->inq_subcolumn(), nullptr);
    // The copy's column lies in no sheet: it goes with the copy.
    RecordingWatcher watcher(copy->inq_subcolumn(), 1, nullptr);
    // The closing notice is the sign that the copy's track was destroyed; the watcher itself is on
    // the stack and outlives it.
    copy->inq_subcolumn()->add_watcher(&watcher);
    copy.reset();
    EXPECT_EQ(watcher.closings, 1);
}

TEST_F(NodesWithColumns, ColumnDestroyedFirstIsForgotten) {
    auto sheet2 = std::make_unique<XSheet>(nullptr);
    auto graph2 = std::make_unique<CNodeGraph>(sheet2.get());
    TColumnNode* node = new_node(graph2.get());
    node->add_to_graph(graph2.get());
    // The sheet goes before the graph and takes the column along. The node must drop its pointer,
    // and its name, which came from the header, is then empty.
    sheet2.reset();
    EXPECT_EQ(node->inq_column(), nullptr);
    EXPECT_EQ(node->inq_name().str(), "");
    // The node goes after its column here and must not try to release it again.
    graph2.reset();
}

TEST_F(NodesWithColumns, NodeDestroyedInAGraphLeavesTheColumnToTheSheet) {
    TColumnNode* node = new_node(&graph);
    node->add_to_graph(&graph);
    Column* column = node->inq_column();
    // A column listed in the sheet belongs to the sheet, so it survives and loses just its link to
    // the node. Outside a sheet it would go with the node.
    delete node;
    EXPECT_TRUE(sheet_lists(sheet, column));
    EXPECT_EQ(column->inq_node(), nullptr);
}

TEST_F(NodesWithColumns, ReloadedNodesFindTheirColumnsByLabel) {
    TColumnNode* a = new_node(&graph);
    a->inq_column()->set_header_text("A");
    a->add_to_graph(&graph);
    TColumnNode* b = new_node(&graph);
    b->inq_column()->set_header_text("B");
    b->set_column_has_changed(true);
    b->add_to_graph(&graph);
    graph.set_root_node(a);

    BinOStream os;
    // The sheet is written before the graph, and both are read back from one stream in that order.
    os.insert_with_class_hdr(&sheet);
    os.insert_with_class_hdr(&graph);
    os.close_stream();
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<XSheet> sheet2(XSheet::read_owned_from(is));
    std::unique_ptr<CNodeGraph> graph2(CNodeGraph::read_owned_from(is));
    ASSERT_EQ(is.inq_error_state(), 0);
    ASSERT_TRUE(sheet2 && graph2);
    // The sheet has to finish first, because the graph's pass looks up the nodes' columns in it by
    // label.
    sheet2->load_finished_with_abort(nullptr);
    EXPECT_FALSE(graph2->load_finished_with_abort(sheet2.get()));

    ASSERT_EQ(graph2->inq_nodes_list()->count(), 2);
    for (KRVObject* obj : *graph2->inq_nodes_list()) {
        auto* node = static_cast<TColumnNode*>(obj);
        ASSERT_NE(node->inq_column(), nullptr);
        EXPECT_EQ(node->inq_column(), sheet2->find_sub_column(node->inq_column_label()));
        EXPECT_EQ(node->inq_column()->inq_node(), node);
    }
    auto* a2 = static_cast<TColumnNode*>(graph2->inq_nodes_list()->inq_at(0));
    auto* b2 = static_cast<TColumnNode*>(graph2->inq_nodes_list()->inq_at(1));
    EXPECT_EQ(a2->inq_name().str(), "A");
    EXPECT_EQ(b2->inq_name().str(), "B");
    EXPECT_FALSE(a2->inq_column_has_changed());
    EXPECT_TRUE(b2->inq_column_has_changed());
    graph2.reset();
}

TEST_F(NodesWithColumns, NodeWhoseLabelNamesNoColumnStaysWithout) {
    TColumnNode* node = new_node(&graph);
    node->add_to_graph(&graph);
    BinOStream os;
    // The node is written without its sheet, so it carries a label for which the empty sheet below
    // has no column.
    os.insert_with_class_hdr(node);
    os.close_stream();
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<TColumnNode> read(static_cast<TColumnNode*>(is.read_owned_object(nullptr)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->inq_column(), nullptr);
    XSheet empty(nullptr);
    CNodeGraph other(&empty);
    other.add_node(read.get());
    // An unknown label is no failure: the call returns false, as the graph's does after a full
    // reload, and the column stays null.
    EXPECT_FALSE(read->load_finished_with_abort());
    EXPECT_EQ(read->inq_column(), nullptr);
    // The unique_ptr owns the node and outlives the graph, so the node is taken out before the
    // graph is destroyed.
    other.remove_node(read.get());
}

TEST_F(NodesWithColumns, OlderStreamsCarryFewerFields) {
    struct Case {
        int version;
        int changed_written;
        bool changed_read;
    };
    // The changed flag comes back from version 145 on: 1 given at 144 reads as false, 7 given at
    // 145 as true. The label and the position are read in all five cases.
    for (const Case c : {Case{100, 1, false}, Case{120, 1, false}, Case{144, 1, false},
                         Case{145, 7, true}, Case{150, 0, false}}) {
        SCOPED_TRACE(c.version);
        OldColumnNode old(c.version, 42, c.changed_written);
        std::unique_ptr<TColumnNode> node = read_back_as<TColumnNode>(old, c.version);
        ASSERT_NE(node, nullptr);
        // One field read too many or too few would shift the stream, and the marker would come out
        // as another number.
        EXPECT_EQ(node->marker, 12345);
        EXPECT_EQ(node->inq_column_label(), 42u);
        EXPECT_EQ(node->inq_column_has_changed(), c.changed_read);
        EXPECT_EQ(node->inq_position(), Vector2(3.0, 4.0));
    }
}

// TColumnNode overrides none of these, so the answers are the defaults that a node type gets from
// its base classes.
TEST_F(NodesWithColumns, DrawingWindowAnswersAreNeutral) {
    std::unique_ptr<TColumnNode> node(new_node());
    EXPECT_FALSE(node->inq_is_source_image_node());
    EXPECT_FALSE(node->inq_is_lb_source_image_node());
    EXPECT_EQ(node->create_dw_image(1), nullptr);
    EXPECT_TRUE(node->inq_bounding_box(1).is_empty());
    EXPECT_TRUE(node->inq_node_transform(1).is_identity());
    EXPECT_FALSE(node->inq_is_camera());
    EXPECT_FALSE(node->inq_is_fielding());
    EXPECT_EQ(node->inq_depth(1), 0.0);
    EXPECT_FALSE(node->inq_has_clip_depth());
    EXPECT_EQ(node->inq_clip_depth(1), 0.0);
    EXPECT_TRUE(node->inq_is_affine());
}

TEST_F(NodesWithColumns, ColumnsInGraphOrder) {
    TColumnNode* root = new_node(&graph);
    root->add_to_graph(&graph);
    TColumnNode* upstream = new_node(&graph);
    upstream->add_to_graph(&graph);
    // In the graph but connected to nothing: its column is in the sheet, yet it must stay out of
    // the list, which follows the connections from the root.
    TColumnNode* loose = new_node(&graph);
    loose->add_to_graph(&graph);
    // Output of upstream into input of root, so the walk from the root meets upstream second.
    graph.make_connection(upstream->inq_outputs()->inq_channel(0),
                          root->inq_inputs()->inq_channel(0), false);
    graph.set_root_node(root);
    std::unique_ptr<KRVLinkedList> columns(make_column_ordered_list(&graph));
    ASSERT_EQ(columns->count(), 2);
    EXPECT_EQ(columns->inq_at(0), root->inq_column());
    EXPECT_EQ(columns->inq_at(1), upstream->inq_column());
}

// --- Preferences files ---

class ColumnPreferences : public NodesWithColumns {
  protected:
    // A node with tracks labelled 1, 2 and 3.
    std::unique_ptr<TColumnNode> node_with_tracks(int s1, int s2, int s3) {
        std::unique_ptr<TColumnNode> node(new_node());
        const int settings[] = {s1, s2, s3};
        for (int i = 0; i < 3; ++i) {
            auto* sub = new TPrefSub();
            // The tracks get labels 1 to 3. The stored list counts from 0, so label 3 is found
            // under number 2.
            sub->set_label(static_cast<unsigned long>(i + 1));
            sub->setting = settings[i];
            node->add_subcolumn(sub->inq_label(), sub, "Track");
            // Held without owning: the tracks belong to the node, and the next call of this method
            // overwrites these pointers.
            tracks[i] = sub;
        }
        return node;
    }
    TPrefSub* tracks[3] = {};
};

TEST_F(ColumnPreferences, FileIsNamedAfterTheTypeInTheOrvaneFolder) {
    std::unique_ptr<TColumnNode> node(new_node());
    // Slash and space both become underscores; a slash left in the name would be taken for a
    // folder boundary.
    EXPECT_EQ(node->inq_prefs_file_for_type(false),
              get_user_krv_directory() + "/Orvane/N_S_Move_col.prefs");
    EXPECT_EQ(XSNode::prefs_file_name_s("E/W Move").str(), "E_W_Move_col.prefs");
    EXPECT_EQ(XSNode::prefs_file_name_s("a\\b&c\td\ne").str(), "a_b_c_d_e_col.prefs");
}

TEST_F(ColumnPreferences, StoredListAppliesToTheLabelsItHolds) {
    std::unique_ptr<TColumnNode> node = node_with_tracks(0, 0, 0);
    // The file belongs to the type, not to one node, so the tests here share it. Those that write
    // it delete it at the end, or the next would load their values.
    const KRVString path = node->inq_prefs_file_for_type(true);
    {
        NumberedList list(true);
        list.add(0, new TPrefs(nullptr, 11));
        list.add(2, new TPrefs(nullptr, 33));
        BinOStream os(path.c_str(), 1, -1);
        os.insert_with_class_hdr(&list);
        ASSERT_TRUE(os.close_stream());
    }
    node->load_and_apply_column_preferences();
    EXPECT_EQ(tracks[0]->setting, 11);
    // The count is what proves that the second track was passed over, as a setting of 0 is also
    // its starting value.
    EXPECT_EQ(tracks[1]->applied, 0);
    EXPECT_EQ(tracks[1]->setting, 0);
    EXPECT_EQ(tracks[2]->setting, 33);
    recursive_delete_file_or_directory(path);
}

TEST_F(ColumnPreferences, StoredPreferencesComeBackForANewNode) {
    std::unique_ptr<TColumnNode> before = node_with_tracks(4, 5, 6);
    before->store_column_preferences();
    // This call points tracks at the new node's sub columns, so the checks below read those.
    std::unique_ptr<TColumnNode> after = node_with_tracks(0, 0, 0);
    after->load_and_apply_column_preferences();
    EXPECT_EQ(tracks[0]->setting, 4);
    EXPECT_EQ(tracks[1]->setting, 5);
    EXPECT_EQ(tracks[2]->setting, 6);
    recursive_delete_file_or_directory(after->inq_prefs_file_for_type(false));
}

TEST_F(ColumnPreferences, NothingToStoreWritesNoFile) {
    std::unique_ptr<TColumnNode> node(new_node());
    // A plain SubColumn has no preferences to offer, so the store call must not leave even an
    // empty file.
    node->add_subcolumn(1, new SubColumn(), "Plain");
    node->store_column_preferences();
    EXPECT_FALSE(inq_file_exists(node->inq_prefs_file_for_type(false)));
}

TEST_F(ColumnPreferences, MissingOrForeignFilesChangeNothing) {
    std::unique_ptr<TColumnNode> node = node_with_tracks(1, 2, 3);
    const KRVString path = node->inq_prefs_file_for_type(true);
    // Starts with no file at all; then come an object of another class, bytes that are no stream,
    // and a list holding the wrong class.
    recursive_delete_file_or_directory(path);
    node->load_and_apply_column_preferences();
    {
        KRVString other("not a list");
        BinOStream os(path.c_str(), 1, -1);
        os.insert_with_class_hdr(&other);
        ASSERT_TRUE(os.close_stream());
    }
    node->load_and_apply_column_preferences();
    krv_write_file_atomically(path, "garbage");
    node->load_and_apply_column_preferences();
    {
        // A list of something other than preferences.
        NumberedList list(true);
        // The list itself reads back well, so the class of its entries has to be checked before
        // one is handed to apply_preferences_object, which casts without asking.
        list.add(0, new KRVString("text"));
        BinOStream os(path.c_str(), 1, -1);
        os.insert_with_class_hdr(&list);
        ASSERT_TRUE(os.close_stream());
    }
    node->load_and_apply_column_preferences();
    // One check covers all four loads, as the count would keep a trace of any of them.
    for (TPrefSub* track : tracks) {
        EXPECT_EQ(track->applied, 0);
    }
    recursive_delete_file_or_directory(path);
}

TEST_F(ColumnPreferences, FolderThatCannotBeMadeIsReported) {
    const KRVString blocker = get_user_krv_directory() + "/blocker";
    create_user_krv_directory();
    krv_write_file_atomically(blocker, "a file, not a folder");
    {
        // The home folder is put beneath a plain file, so it cannot be made. The path in blocker
        // was worked out before the change and still names the right file for the deletion after
        // this block.
        ScopedEnv home("CELVAN_HOME", (blocker + "/home").c_str());
        KRVScriptedUIServices ui;
        std::unique_ptr<TColumnNode> node = node_with_tracks(1, 2, 3);
        // The failure is not returned but put to the user; the scripted services collect the
        // message, one for the three tracks together.
        node->store_column_preferences();
        ASSERT_EQ(ui.inq_questions().size(), 1u);
        EXPECT_EQ(ui.inq_questions()[0].message, KRVString("Can't make directory ") + blocker +
                                                     "/home/Orvane\nPreferences not saved");
    }
    recursive_delete_file_or_directory(blocker);
}

}  // namespace
