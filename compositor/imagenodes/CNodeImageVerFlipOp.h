#pragma once
// CNodeImageVerFlipOp: the generic operation that evaluates "N/S Flip" nodes
// (CNodeVerFlip) on image data: its factory makes the node's
// CNodeAffineTransformOp. Registered by the image node family with a
// CNodeGenericOpDescriptor for data type 100.
//
// Stream form: that of CNodeGenericOp.

#include "compositor/core/CNodeGenericOp.h"

class CNode;
class CNodeOp;

class CNodeImageVerFlipOp : public CNodeGenericOp {
  public:
    CNodeImageVerFlipOp(const KRVString& node_type, int data_type);
    explicit CNodeImageVerFlipOp(KRVIStream& is);
    ~CNodeImageVerFlipOp() override;

    static const ClassDescriptor* inq_class_descriptor_s();
    static void set_class_descriptor_s(const ClassDescriptor* cd);
    const ClassDescriptor* inq_class_descriptor() const override;
    static KRVObject* reader(KRVIStream& is);
    const char* class_name() const override { return "CNodeImageVerFlipOp"; }
    void storer(KRVOStream& os) override;

    // A new CNodeAffineTransformOp for node.
    static CNodeOp* new_nodeop_s(CNode* node);
};
