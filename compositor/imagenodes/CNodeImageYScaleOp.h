#pragma once
// CNodeImageYScaleOp: the generic operation that evaluates "YScale" nodes
// (CNodeYScale) on image data: its factory makes the node's
// CNodeAffineTransformOp. Registered by the image node family with a
// CNodeGenericOpDescriptor for data type 100.
//
// Stream form: that of CNodeGenericOp.

#include "compositor/core/CNodeGenericOp.h"

class CNode;
class CNodeOp;

class CNodeImageYScaleOp : public CNodeGenericOp {
  public:
    CNodeImageYScaleOp(const KRVString& node_type, int data_type);
    explicit CNodeImageYScaleOp(KRVIStream& is);
    ~CNodeImageYScaleOp() override;

    static const ClassDescriptor* inq_class_descriptor_s();
    static void set_class_descriptor_s(const ClassDescriptor* cd);
    const ClassDescriptor* inq_class_descriptor() const override;
    static KRVObject* reader(KRVIStream& is);
    const char* class_name() const override { return "CNodeImageYScaleOp"; }
    void storer(KRVOStream& os) override;

    // A new CNodeAffineTransformOp for node.
    static CNodeOp* new_nodeop_s(CNode* node);
};
