#pragma once
// CNodeAffineTransformOp: the evaluation of an affine node (and of every
// generic image operation of the family). It takes the node's matrix for
// the frame being rendered and hands its input the output's request with
// that matrix applied, so the input's node-to-view transform becomes the
// output's times the node matrix. The pixels pass through unchanged (the
// CNodeOp passes), and operations upstream may draw straight through it.

#include "compositor/core/CNodeOp.h"
#include "platform/krvlib/Matrix44.h"

class CNodeAffineTransformOp : public CNodeOp {
  public:
    // Node matrix identity until copy_node_info.
    explicit CNodeAffineTransformOp(CNode* node);
    ~CNodeAffineTransformOp() override;

    // Node matrix := the node's inq_node_transform at the output data's
    // frame (identity for a node that is not a DWNode).
    void copy_node_info(CNode* node) override;
    // Input 0 takes the output's request, transformed by the node matrix.
    // Nothing when input 0 has no data.
    void copy_request_data_to_inputs() override;
    // Quiescent: as copy_request_data_to_inputs. Disabled: the request goes
    // to the inputs untransformed.
    void disabled_copy_request_data_to_inputs() override;
    bool inq_composite_through() const override { return true; }
    bool inq_interactive() const override { return true; }

    const Matrix44& inq_node_matrix() const { return m_matrix; }

  private:
    Matrix44 m_matrix;
};
