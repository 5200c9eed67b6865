#pragma once
// CNodeImageEWTranslateOp: the generic operation that evaluates "E/W Move" nodes
// (CNodeEWTranslate) on image data: its factory makes the node's
// CNodeAffineTransformOp. Registered by the image node family with a
// CNodeGenericOpDescriptor for data type 100.
//
// Stream form: that of CNodeGenericOp.

#include "compositor/core/CNodeGenericOp.h"

class CNode;
class CNodeOp;

class CNodeImageEWTranslateOp : public CNodeGenericOp {
  public:
    CNodeImageEWTranslateOp(const KRVString& node_type, int data_type);
    explicit CNodeImageEWTranslateOp(KRVIStream& is);
    ~CNodeImageEWTranslateOp() override;

    static const ClassDescriptor* inq_class_descriptor_s();
    static void set_class_descriptor_s(const ClassDescriptor* cd);
    const ClassDescriptor* inq_class_descriptor() const override;
    static KRVObject* reader(KRVIStream& is);
    const char* class_name() const override { return "CNodeImageEWTranslateOp"; }
    void storer(KRVOStream& os) override;

    // A new CNodeAffineTransformOp for node.
    static CNodeOp* new_nodeop_s(CNode* node);
};
