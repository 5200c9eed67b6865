#pragma once
// CNodeEWTranslate ("E/W Move"): moves its input east or west by the value
// of its one track "E/W" (label 1).
//
// Stream form: that of CNodeTranslate.
#include "compositor/affine/CNodeClassRecord.h"
#include "compositor/affine/CNodeTranslate.h"

class CNodeEWTranslate : public CNodeTranslate {
    CNODE_DECLARE_CLASS_RECORD(CNodeEWTranslate)

  public:
    CNodeEWTranslate();
    CNodeEWTranslate(const CNodeEWTranslate& other);
    explicit CNodeEWTranslate(KRVIStream& is);
    ~CNodeEWTranslate() override;

    void storer(KRVOStream& os) override;
    // XSNode's only (no position column).
    bool load_finished_with_abort() override { return XSNode::load_finished_with_abort(); }
    Vector2 inq_translation(int frame) override;

  private:
    double inq_value_at(int frame) const;
};
