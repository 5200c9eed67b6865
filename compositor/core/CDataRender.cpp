/*
 * Keeps one image request and its produced result, and merges the results of several inputs into a
 * single box and opaque flag. The array merge runs in two passes: the first unions the inputs in
 * order and finds the last one that covers the rest, the second empties the requests beneath it
 * and tells their operations. Because request and result share m_image_box, emptying a result also
 * withdraws the request.
 */
#include "compositor/core/CDataRender.h"

#include <memory>

#include "compositor/core/CNodeOp.h"
#include "compositor/core/CNodeOpArray.h"
#include "platform/krvlib/IntArray.h"

CDataRender::CDataRender() = default;

CDataRender::~CDataRender() = default;

void CDataRender::set_request_data(int frame, bool is_colour, bool is_16_bps, int render_quality,
                                   const Matrix44& node_to_view, const IntBBox& box) {
    // Clearing has to come first: it empties m_image_box, which would wipe the new box if done
    // after the assignments.
    clear_immediate_data();
    clear_generated_data();
    m_frameno = frame;
    m_is_colour = is_colour;
    m_is_16_bps = is_16_bps;
    // A negative quality turns positive under the mask: -1 is stored as 65535.
    m_render_quality = render_quality & 0xFFFF;
    m_node_to_view = node_to_view;
    m_image_box = box;
}

int CDataRender::inq_samples_per_pixel() const {
    if (m_is_colour) {
        return m_opaque ? 3 : 4;
    }
    return m_opaque ? 1 : 2;
}

void CDataRender::set_immediate_data(const IntBBox& box, bool opaque) {
    m_image_box = box;
    m_opaque = opaque;
}

void CDataRender::transform(const Matrix44& m) {
    m_node_to_view = m_node_to_view * m;
}

void CDataRender::copy_request_data_from(CData* d) {
    auto* r = dynamic_cast<CDataRender*>(d);
    if (r == nullptr) {
        return;
    }
    m_frameno = r->inq_frameno();
    m_is_colour = r->m_is_colour;
    m_is_16_bps = r->m_is_16_bps;
    m_render_quality = r->m_render_quality;
    m_node_to_view = r->m_node_to_view;
    m_image_box = r->m_image_box;
    // set_request_data leaves this quality alone, so a request passed from one object to another
    // carries it only through this copy.
    m_pigmora_quality = r->m_pigmora_quality;
}

void CDataRender::copy_immediate_data_to(CData* d) {
    if (auto* r = dynamic_cast<CDataRender*>(d)) {
        r->set_immediate_data(m_image_box, m_opaque);
    }
}

void CDataRender::clear_immediate_data() {
    m_image_box.set_empty();
    m_opaque = false;
}

void CDataRender::clear_change_data() {
    m_changed_area.set_empty();
}

void CDataRender::union_immediate_data_from(CData* d, AbortPanel*) {
    auto* r = dynamic_cast<CDataRender*>(d);
    if (r == nullptr || r->m_image_box.is_empty()) {
        return;
    }
    if (m_image_box.is_empty()) {
        m_image_box = r->m_image_box;
        m_opaque = r->m_opaque;
        return;
    }
    // Opaque boxes 0..10 and 10..20 side by side give 0..20; neither equals the union, so the flag
    // drops to false. A translucent box inside an opaque one changes neither box nor flag.
    const IntBBox u = m_image_box | r->m_image_box;
    if (r->m_image_box == u && r->m_opaque) {
        m_opaque = true;
    } else if (m_image_box != u) {
        m_opaque = false;
    }
    m_image_box = u;
}

void CDataRender::union_immediate_data_from(CNodeOpArray* inputs, AbortPanel* panel) {
    union_immediate_data_from(inputs, panel, sort_input_order(inputs));
}

void CDataRender::union_immediate_data_from(CNodeOpArray* inputs, AbortPanel* panel,
                                            IntArray* order) {
    // Ownership is taken before the null checks, so the order list is freed on the early return
    // too.
    std::unique_ptr<IntArray> owned(order);
    if (inputs == nullptr || order == nullptr) {
        return;
    }
    // The last position whose input is opaque and covers everything unioned
    // up to it; everything before it in the order lies underneath.
    int covering = -1;
    for (int i = 0; i < order->count(); ++i) {
        auto* input = dynamic_cast<CDataRender*>(inputs->inq_data(order->inq(i)));
        if (input == nullptr) {
            continue;
        }
        union_immediate_data_from(input, panel);
        // For A 0..10, opaque B 0..20 and C 5..8, B equals the union when it is added, so covering
        // becomes 1 and A is hidden; C leaves it at 1.
        if (input->m_opaque && !input->m_image_box.is_empty() &&
            m_image_box == input->m_image_box) {
            covering = i;
        }
    }
    for (int i = 0; i < covering; ++i) {
        const int index = order->inq(i);
        CData* hidden = inputs->inq_data(index);
        CNodeOp* op = inputs->inq_nodeop(index);
        if (hidden == nullptr || op == nullptr) {
            continue;
        }
        // The box must be empty before changed_request, so that the operation finds nothing left
        // to ask for.
        hidden->clear_immediate_data();
        op->changed_request(panel);
    }
}
