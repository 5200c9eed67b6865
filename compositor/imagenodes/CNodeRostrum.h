#pragma once
// CNodeRostrum: the output node ("Output"), root of every scene's
// compositing graph. What reaches its one input is the picture of the
// frame: evaluating it hands that data through unchanged (CNodeNullOp). It
// has one output channel, but shows none, so nothing can be connected from
// it, and it counts as fully connected whatever is connected to it.
//
// Its class record and statics are every built-in node's
// (CNodeClassRecord.h); the scene-graph editor tells it apart by its type id
// (inq_type_s).
//
// Stream form (version 94): the DWNode part. Older streams carry camera
// values after it, which are skipped: four longs from version 87 to 93, two
// longs up to 86. Older scenes also kept camera data in the node's column:
// load completion drops it (see load_finished_with_abort).

#include "compositor/affine/CNodeClassRecord.h"
#include "xsheet/model/DWNode.h"

class CNodeRostrum : public DWNode {
    CNODE_DECLARE_CLASS_RECORD(CNodeRostrum)

  public:
    CNodeRostrum();
    CNodeRostrum(const CNodeRostrum& other);
    explicit CNodeRostrum(KRVIStream& is);
    ~CNodeRostrum() override;

    void storer(KRVOStream& os) override;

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
