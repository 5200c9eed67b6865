#include "compositor/affine/CNodeAffineTransformOp.h"

#include "compositor/core/CDataRender.h"
#include "xsheet/model/DWNode.h"

CNodeAffineTransformOp::CNodeAffineTransformOp(CNode* node) : CNodeOp(node) {}

CNodeAffineTransformOp::~CNodeAffineTransformOp() = default;

void CNodeAffineTransformOp::copy_node_info(CNode* node) {
    auto* dw = dynamic_cast<DWNode*>(node);
    CData* out = inq_output_data();
    if (dw == nullptr || out == nullptr) {
        m_matrix.set_identity();
        return;
    }
    m_matrix = dw->inq_node_transform(out->inq_frameno());
}

void CNodeAffineTransformOp::copy_request_data_to_inputs() {
    CData* in = inq_input_data(0);
    if (in == nullptr) {
        return;
    }
    in->copy_request_data_from(inq_output_data());
    if (auto* render = dynamic_cast<CDataRender*>(in)) {
        render->transform(m_matrix);
    }
}

void CNodeAffineTransformOp::disabled_copy_request_data_to_inputs() {
    if (inq_state() == nodeop_quiescent) {
        copy_request_data_to_inputs();
    } else {
        // A disabled node shows its input as it is. Its matrix was not read
        // for this frame (copy_node_info does not run), so it must not be
        // applied: an operation evaluated again would apply a stale one.
        CNodeOp::copy_request_data_to_inputs();
    }
}
