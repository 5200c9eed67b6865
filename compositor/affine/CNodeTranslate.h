#pragma once
// CNodeTranslate ("Move"): moves its input by the position column labelled
// 2 ("Move"). Base of the N/S, E/W and Z moves and of the camera move, which
// start from the constructor without the position column.
//
// Stream form: the DWNode part; streams before version 95 carry one more
// long, skipped here (and so for every subclass).
#include "compositor/affine/CNodeAffineTransform.h"
#include "compositor/affine/CNodeClassRecord.h"
#include "xsheet/model/MoveColumn.h"

class CNodeTranslate : public CNodeAffineTransform {
    CNODE_DECLARE_CLASS_RECORD(CNodeTranslate)

  public:
    CNodeTranslate();
    CNodeTranslate(const CNodeTranslate& other);
    explicit CNodeTranslate(KRVIStream& is);
    ~CNodeTranslate() override;

    void storer(KRVOStream& os) override;
    // XSNode's, then the position column labelled 2, into which an older
    // scene's position track labelled 1 goes.
    bool load_finished_with_abort() override;
    // Translation by (x, y) of the virtual inq_translation.
    Matrix44 inq_node_transform(int frame) override;

    // The virtual inq_translation.
    virtual Vector2 inq_offset(int frame) { return inq_translation(frame); }
    // The position column's position at frame; (0, 0) without one.
    virtual Vector2 inq_translation(int frame);
    MoveColumn* inq_translate_subcolumn() const {
        return dynamic_cast<MoveColumn*>(inq_subcolumn(2));
    }

  protected:
    enum constructor_t { without_move_column };
    // The base node only, without the position column.
    explicit CNodeTranslate(constructor_t);
};
