// The output node: its connectors, evaluation through it, its stream forms
// and the camera data older scenes left in its column.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/CNodeOpArray.h"
#include "compositor/imagenodes/CNodeNullOp.h"
#include "compositor/imagenodes/CNodeRostrum.h"
#include "compositor/imagenodes/tests/ImageNodeFixtures.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/KRVIStream.h"
#include "tests/fixtures/OldNodeLayout.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/XSheet.h"

namespace {

// Checks the output node from creation to saving: its connectors, an operation that hands on its
// input's data object unchanged, and the treatment of camera data left by older scenes. The
// fixture supplies a sheet and a graph built on it, to which add_output_node adds the node under
// test. Column tests send both through reload, which writes, reads and completes the load in a
// fixed order. Older layouts are imitated by OldOutputNode, which writes under MarkedOutputNode's
// class record so that MarkedOutputNode reads the bytes and ends on a marker.
class OutputNode : public ::testing::Test {
  protected:
    void SetUp() override { register_image_node_types(); }
    XSheet sheet{nullptr};
    // Built on the sheet's address, so it has to follow the sheet and is destroyed before it.
    CNodeGraph graph{&sheet};
};

TEST_F(OutputNode, ShowsNoOutputAndIsAlwaysFullyConnected) {
    CNodeRostrum* root = add_output_node(graph);
    EXPECT_EQ(root->inq_name().str(), "Output");
    EXPECT_EQ(root->inq_n_output_channels(), 1);
    // The output channel exists for evaluation but is not shown, so the two counts differ on
    // purpose.
    EXPECT_EQ(root->inq_n_vis_output_channels(), 0);
    EXPECT_EQ(root->inq_n_input_channels(), 1);
    // Nothing has been linked to the input yet, and the node still counts as fully connected.
    EXPECT_TRUE(root->inq_is_fully_connected());
    EXPECT_EQ(root->inq_type(), CNodeRostrum::inq_type_s());
    // Only the sign is checked, so the test does not depend on a particular type number.
    EXPECT_GE(CNodeRostrum::inq_type_s(), 0);
    // Starts as true so that the false expected below must have been written by new_node_s.
    bool more = true;
    // The test never adds this node to the graph, so it has to free it itself.
    std::unique_ptr<CNode> made(CNodeRostrum::new_node_s(&graph, &more));
    EXPECT_FALSE(more);
    EXPECT_NE(dynamic_cast<CNodeRostrum*>(made.get()), nullptr);
}

TEST_F(OutputNode, EvaluatingThroughItGivesExactlyItsInputsData) {
    CNodeRostrum* root = add_output_node(graph);
    ISource* source = add_image_source(graph, rect(2, 3, 12, 8), KRVColour(0.0, 1.0, 0.0, 1.0));
    link(graph, source, root);
    GraphExec exec(100, root, 0);
    auto* op = dynamic_cast<CNodeNullOp*>(exec.inq_root_op());
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(op->inq_composite_through());
    EXPECT_TRUE(op->inq_interactive());
    CDataImage* source_data = static_cast<CDataImage*>(exec.inq_ops()[0]->inq_output_data());
    // Compares addresses: the null operation's input is the source's own data object, not a copy
    // with equal contents.
    EXPECT_EQ(op->inq_inputs(0)->inq_data(), source_data);

    // The request is larger than the source, and the result keeps the source's box. From (2, 3) to
    // (12, 8) that makes 10 by 5 pixels, with (9, 4) as the last one.
    CDataImage* result = evaluate(exec, box(0, 0, 20, 20));
    EXPECT_EQ(result->inq_image_ibbox_v(), box(2, 3, 12, 8));
    EXPECT_TRUE(result->inq_image_is_opaque());
    std::unique_ptr<KRVPixmap> pixmap(result->extract_pixmap());
    ASSERT_NE(pixmap, nullptr);
    EXPECT_EQ(pixmap->inq_width(), 10);
    EXPECT_EQ(pixmap->inq_height(), 5);
    EXPECT_EQ(pixmap->get_pixel(0, 0).inq_green(), 1.0);
    EXPECT_EQ(pixmap->get_pixel(9, 4).inq_green(), 1.0);
}

TEST_F(OutputNode, UnconnectedOutputGivesNothing) {
    CNodeRostrum* root = add_output_node(graph);
    GraphExec exec(100, root, 0);
    CDataImage* result = evaluate(exec, box(0, 0, 20, 20));
    EXPECT_TRUE(result->inq_image_ibbox_v().is_empty());
    // With no image there is no pixmap at all, so callers of extract_pixmap must expect null
    // instead of an empty pixmap.
    EXPECT_EQ(result->extract_pixmap(), nullptr);
}

// Saves the sheet and graph and reads them back, completing the load.
struct Reloaded {
    // Members are destroyed in reverse order, so the graph goes before the sheet it was completed
    // against.
    std::unique_ptr<XSheet> sheet;
    std::unique_ptr<CNodeGraph> graph;
    std::string console;
};

// Objects are read in the order they were written, sheet first. The sheet's load is then completed
// before the graph's, because the graph's completion is given that sheet. Output is captured only
// around the graph's step, so console holds nothing printed by the sheet.
Reloaded reload(XSheet& sheet, CNodeGraph& graph) {
    BinOStream os;
    os.insert_with_class_hdr(&sheet);
    os.insert_with_class_hdr(&graph);
    os.close_stream();
    KRVIStream is(os.inq_bytes());
    Reloaded r;
    r.sheet.reset(XSheet::read_owned_from(is));
    r.graph.reset(CNodeGraph::read_owned_from(is));
    // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ(is.inq_error_state(), 0);
    r.sheet->load_finished_with_abort(nullptr);
    ::testing::internal::CaptureStdout();
    r.graph->load_finished_with_abort(r.sheet.get());
    r.console = ::testing::internal::GetCapturedStdout();
    return r;
}

TEST_F(OutputNode, OldCameraDataInItsColumnIsDroppedWithOneWarning) {
    CNodeRostrum* root = add_output_node(graph);
    // Two subcolumns, while the exact comparison of the console text below allows a single
    // warning: it is given per column, not per subcolumn.
    for (const char* header : {"Camera X", "Camera Y"}) {
        auto* sub = new SubColumn();
        sub->init_after_construction();
        root->inq_column()->add_sub_column(sub, nullptr);
        sub->set_header_text(header);
    }
    Reloaded r = reload(sheet, graph);
    auto* loaded = dynamic_cast<CNodeRostrum*>(r.graph->inq_root_node());
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->inq_column(), nullptr);
    EXPECT_EQ(r.console, "Warning: old style camera node, column data ignored.\n");
    EXPECT_EQ(loaded->inq_column()->inq_sub_column_list()->count(), 0);
    // Dropping the subcolumns changes the loaded column, so it must be marked for saving. The next
    // test shows that an empty column is not.
    EXPECT_TRUE(loaded->inq_column()->inq_needs_saving());
}

TEST_F(OutputNode, EmptyColumnLoadsQuietlyAndUnchanged) {
    add_output_node(graph);
    Reloaded r = reload(sheet, graph);
    auto* loaded = dynamic_cast<CNodeRostrum*>(r.graph->inq_root_node());
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->inq_column(), nullptr);
    EXPECT_EQ(r.console, "");
    EXPECT_FALSE(loaded->inq_column()->inq_needs_saving());
    EXPECT_EQ(loaded->inq_name().str(), "Output");
}

// An output node that reads a marker after the output node's part, so a
// test sees that part end exactly where it should.
class MarkedOutputNode : public CNodeRostrum {
  public:
    // The base constructor consumes the output node's part first. If it read one value too few or
    // too many, the marker would not come out as 777.
    explicit MarkedOutputNode(KRVIStream& is) : CNodeRostrum(is) { is >> marker; }
    // The record is a local static, made on the first call and kept under this class's name with
    // read as its reader.
    static const ClassDescriptor* descriptor() {
        static ClassDescriptor cd("MarkedOutputNode", "CNodeRostrum", &read, -1,
                                  ClassManager::inq_main());
        return &cd;
    }
    const ClassDescriptor* inq_class_descriptor() const override { return descriptor(); }
    static KRVObject* read(KRVIStream& is) { return new MarkedOutputNode(is); }
    int marker = 0;
};

// An output node in the layout of an older system version, then the marker.
class OldOutputNode : public KRVObject {
  public:
    // Takes the system version to imitate and the number of long values which that version stored
    // after the common node part.
    OldOutputNode(int version, int old_longs) : m_version(version), m_old_longs(old_longs) {}
    // Claims the other class's record, so the stream names MarkedOutputNode and the reader builds
    // that class from these bytes.
    const ClassDescriptor* inq_class_descriptor() const override {
        return MarkedOutputNode::descriptor();
    }
    void storer(KRVOStream& os) override {
        write_old_dwnode_part(os, m_version, Vector2(1.0, 2.0), 9L, 0);
        // The filler runs 100, 101 and so on, and none equals 777, so a value left unread would
        // show up as a wrong marker.
        for (int i = 0; i < m_old_longs; ++i) {
            os << 100L + i;
        }
        os << 777;
    }

  private:
    int m_version;
    int m_old_longs;
};

TEST_F(OutputNode, OlderStreamsSkipTheirCameraValues) {
    struct Case {
        int version;
        int old_longs;
    };
    // The pairs 86 and 87, and 93 and 94, sit on either side of the layout changes: two longs up
    // to 86, four from 87 to 93, none from 94. At version 87 the stream carries 100 to 103 before
    // the marker.
    for (const Case c :
         {Case{80, 2}, Case{86, 2}, Case{87, 4}, Case{93, 4}, Case{94, 0}, Case{150, 0}}) {
        SCOPED_TRACE(c.version);
        OldOutputNode old(c.version, c.old_longs);
        // The version is given again for reading, and it must match the one the writer used or the
        // wrong layout would be chosen.
        std::unique_ptr<MarkedOutputNode> node = read_back_as<MarkedOutputNode>(old, c.version);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->marker, 777);
        EXPECT_EQ(node->inq_column_label(), 9u);
        EXPECT_EQ(node->inq_position(), Vector2(1.0, 2.0));
    }
}

TEST_F(OutputNode, StreamRoundTrip) {
    CNodeRostrum* root = add_output_node(graph);
    root->set_position(Vector2(5.0, 6.0));
    auto bytes_of = [](CNodeRostrum* node) {
        BinOStream os;
        os.insert_with_class_hdr(node);
        os.close_stream();
        return os.inq_bytes();
    };
    const std::vector<std::uint8_t> bytes = bytes_of(root);
    KRVIStream is(bytes);
    std::unique_ptr<CNodeRostrum> read(CNodeRostrum::read_from(is));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(is.inq_error_state(), 0);
    EXPECT_EQ(read->inq_position(), Vector2(5.0, 6.0));
    EXPECT_EQ(read->inq_column_label(), root->inq_column_label());
    EXPECT_EQ(read->inq_n_input_channels(), 1);
    // A second write must give identical bytes, which also covers fields that have no check of
    // their own here.
    EXPECT_EQ(bytes_of(read.get()), bytes);
    // Streams name the class and its version 94.
    const ClassDescriptor* record = read->inq_class_descriptor();
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->inq_class_name(), "CNodeRostrum");
    EXPECT_EQ(record->inq_version(), 94);
    EXPECT_STREQ(read->class_name(), "CNodeRostrum");
    EXPECT_EQ(read->inq_type(), CNodeRostrum::inq_type_s());
}

}  // namespace
