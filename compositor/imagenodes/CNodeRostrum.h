#pragma once
// CNodeRostrum: the output node ("Output"), root of every scene's
// compositing graph. What reaches its one input is the picture of the
// frame: evaluating it hands that data through unchanged (CNodeNullOp). It
// has one output channel, but shows none, so nothing can be connected from
// it, and it counts as fully connected whatever is connected to it.
//
// Its class record is the node type descriptor that the image node family
// registers (set_class_descriptor_s); until then the class is looked up in
// the main class registry by name.
//
// Stream form (version 94): the DWNode part. Older streams carry camera
// values after it, which are skipped: four longs from version 87 to 93, two
// longs up to 86. Older scenes also kept camera data in the node's column:
// load completion drops it (see load_finished_with_abort).

#include "xsheet/model/DWNode.h"

class CNodeRostrum : public DWNode {
  public:
    CNodeRostrum();
    CNodeRostrum(const CNodeRostrum& other);
    explicit CNodeRostrum(KRVIStream& is);
    ~CNodeRostrum() override;

    // The class record (see above); null when the class is registered
    // nowhere yet.
    static const ClassDescriptor* inq_class_descriptor_s();
    static void set_class_descriptor_s(const ClassDescriptor* cd);
    const ClassDescriptor* inq_class_descriptor() const override;
    static KRVObject* reader(KRVIStream& is);
    static CNodeRostrum* reader_inline(KRVIStream& is);
    // One output node with class header; null for anything else.
    static CNodeRostrum* read_from(KRVIStream& is);
    static KRVReader inq_read_constructor() { return &CNodeRostrum::reader; }

    void storer(KRVOStream& os) override;
    const char* class_name() const override { return "CNodeRostrum"; }
    KRVObject* clone() const override { return new CNodeRostrum(*this); }

    // The node type's factory: clears *flag (when given) and makes a node.
    static CNode* new_node_s(CNodeGraph* graph, bool* flag);
    // The type id of "CNodeRostrum", registered on the first call.
    static int inq_type_s();
    int inq_type() const override { return inq_type_s(); }

    // Finds the column (XSNode), then drops every sub-column an older scene
    // left in it: each is announced to the column's watchers and removed.
    // When any was, the column needs saving and one line "Warning: old style
    // camera node, column data ignored.\n" goes to the console.
    bool load_finished_with_abort() override;
    int inq_n_vis_output_channels() const override { return 0; }
    // A CNodeNullOp: the input's data passes through unchanged.
    CNodeOp* new_nodeop(int output_channel) override;
    bool inq_is_fully_connected() const override { return true; }
};
