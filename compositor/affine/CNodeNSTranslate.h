#pragma once
// CNodeNSTranslate ("N/S Move"): moves its input north or south by the
// value of its one track "N/S" (label 1).
//
// Stream form: that of CNodeTranslate.
#include "compositor/affine/CNodeClassRecord.h"
#include "compositor/affine/CNodeTranslate.h"

class CNodeNSTranslate : public CNodeTranslate {
    CNODE_DECLARE_CLASS_RECORD(CNodeNSTranslate)

  public:
    CNodeNSTranslate();
    CNodeNSTranslate(const CNodeNSTranslate& other);
    explicit CNodeNSTranslate(KRVIStream& is);
    ~CNodeNSTranslate() override;

    void storer(KRVOStream& os) override;
    // XSNode's only (no position column).
    bool load_finished_with_abort() override { return XSNode::load_finished_with_abort(); }
    Vector2 inq_translation(int frame) override;

  private:
    double inq_value_at(int frame) const;
};
