#pragma once
// CNodeGroup ("Group"): stands for a group of nodes in the scene-graph
// editor and passes its first input through. Which nodes belong to a group
// is recorded in the nodes (CNode::add_to_group); removing the group from
// its graph unlinks them.
//
// Stream form: the DWNode part.

#include "compositor/affine/CNodeClassRecord.h"
#include "xsheet/model/DWNode.h"

class CNodeGroup : public DWNode {
    CNODE_DECLARE_CLASS_RECORD(CNodeGroup)

  public:
    CNodeGroup();
    CNodeGroup(const CNodeGroup& other);
    explicit CNodeGroup(KRVIStream& is);
    ~CNodeGroup() override;

    void storer(KRVOStream& os) override;
    // A CNodeNullOp: the first input's data passes through unchanged.
    CNodeOp* new_nodeop(int output_channel) override;
    // True: the node takes and delivers whatever data type reaches it.
    bool inq_is_universal() const override { return true; }
};
