#pragma once
// CNodeZTranslate: a depth move with one track "Z" (label 1, unit type 6).
// Its Z value is not used: the node matrix is the identity and its
// translation (0, 0). No family registers it, so no scene holds one.
//
// Stream form: that of CNodeTranslate.
#include "compositor/affine/CNodeClassRecord.h"
#include "compositor/affine/CNodeTranslate.h"

class CNodeZTranslate : public CNodeTranslate {
    CNODE_DECLARE_CLASS_RECORD(CNodeZTranslate)

  public:
    CNodeZTranslate();
    CNodeZTranslate(const CNodeZTranslate& other);
    explicit CNodeZTranslate(KRVIStream& is);
    ~CNodeZTranslate() override;

    void storer(KRVOStream& os) override;
    // XSNode's only (no position column).
    bool load_finished_with_abort() override { return XSNode::load_finished_with_abort(); }
    Vector2 inq_translation(int frame) override;
    Matrix44 inq_node_transform(int frame) override;
};
