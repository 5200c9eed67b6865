#pragma once
// CNodeImageTransformOp: the generic operation that evaluates "Transform" nodes
// (CNodeTransform) on image data: its factory makes the node's
// CNodeAffineTransformOp. Registered by the image node family with a
// CNodeGenericOpDescriptor for data type 100.
//
// Stream form: that of CNodeGenericOp.

#include "compositor/core/CNodeGenericOp.h"

class CNode;
class CNodeOp;

class CNodeImageTransformOp : public CNodeGenericOp {
  public:
    CNodeImageTransformOp(const KRVString& node_type, int data_type);
    explicit CNodeImageTransformOp(KRVIStream& is);
    ~CNodeImageTransformOp() override;

    static const ClassDescriptor* inq_class_descriptor_s();
    static void set_class_descriptor_s(const ClassDescriptor* cd);
    const ClassDescriptor* inq_class_descriptor() const override;
    static KRVObject* reader(KRVIStream& is);
    const char* class_name() const override { return "CNodeImageTransformOp"; }
    void storer(KRVOStream& os) override;

    // A new CNodeAffineTransformOp for node.
    static CNodeOp* new_nodeop_s(CNode* node);
};
