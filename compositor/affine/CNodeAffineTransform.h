#pragma once
// CNodeAffineTransform: base of the nodes that move, rotate, scale, flip and
// shear whatever reaches their one input (the affine family, the camera and
// the camera moves). Each concrete node answers inq_node_transform(frame),
// the matrix mapping its input into its output at that frame, from the
// sub-columns of its column; its operation folds that matrix into the
// request it hands its input, so the pixels upstream are rendered through it
// and pass the node unchanged.
//
// The class is never made by itself: its class record is a plain one
// (no reader, version -1) registered when the library loads.
//
// Stream form: the DWNode part. Older streams carry values after it that
// concrete classes skip.

#include "xsheet/model/DWNode.h"

class SubColumn;

class CNodeAffineTransform : public DWNode {
  public:
    CNodeAffineTransform();
    CNodeAffineTransform(const CNodeAffineTransform& other);
    ~CNodeAffineTransform() override;

    KRV_DECLARE_ABSTRACT_PERSISTENT(CNodeAffineTransform)
    void storer(KRVOStream& os) override;
    const char* class_name() const override { return "CNodeAffineTransform"; }

    // A new CNodeAffineTransformOp for this node, whatever the data type.
    CNodeOp* new_nodeop(int output_channel) override;
    // True: the node serves every data type through generic operations.
    bool inq_is_generic() const override { return true; }

  protected:
    explicit CNodeAffineTransform(KRVIStream& is);

    // Older streams end with values that are no longer kept: reads and drops
    // n longs when the stream's stored version is below 95.
    static void skip_old_longs(KRVIStream& is, int n);
    // Degrees as held in the sheet to radians.
    static double to_radians(double degrees) {
        return degrees * 3.141592653589793 * 0.005555555555555556;
    }
    // Adds sub with a fixed label and header text.
    void add_labelled(unsigned long label, SubColumn* sub, const char* header);
    // Element 0 of the numeric track labelled label at frame; fallback when
    // the column has no numeric track of that label.
    double inq_value(unsigned long label, int frame, double fallback) const;
    // Load completion of the nodes with a position column: when the column
    // has no sub-column labelled move_label, a new position column with that
    // label and the header "Move" is added, and the position tracks an
    // older scene kept (label 1, and label 2 when old_pair) go into it.
    void complete_move_column(unsigned long move_label, bool old_pair);
};
