#pragma once
// CNodeNullTransform ("Null"): a plain pass-through, a place to gather or
// route connections.
//
// Stream form: the DWNode part.

#include "compositor/affine/CNodeClassRecord.h"
#include "xsheet/model/DWNode.h"

class CNodeNullTransform : public DWNode {
    CNODE_DECLARE_CLASS_RECORD(CNodeNullTransform)

  public:
    CNodeNullTransform();
    CNodeNullTransform(const CNodeNullTransform& other);
    explicit CNodeNullTransform(KRVIStream& is);
    ~CNodeNullTransform() override;

    void storer(KRVOStream& os) override;
    // A CNodeNullOp: the first input's data passes through unchanged.
    CNodeOp* new_nodeop(int output_channel) override;
    // True: the node takes and delivers whatever data type reaches it.
    bool inq_is_universal() const override { return true; }
};
