/*
 * Turns one output request into padded input pixmaps and the rectangles an effect has to compute.
 * The request pass fills m_effect_data, and init_effect and pad_border later read the same borders
 * and transforms from it, so the passes must run in that order. Input 0 decides whether the effect
 * runs at all, while other inputs may be missing and are skipped one by one.
 */
#include "compositor/imagenodes/CNodeEffectOp.h"

#include <memory>

#include "compositor/core/CDataImage.h"
#include "platform/rasterkit/KRVPixmap.h"

CNodeEffectOp::CNodeEffectOp(CNode* node) : CNodeOp(node) {}

CNodeEffectOp::~CNodeEffectOp() = default;

// The cast also gives null when the channel holds data of another kind, so callers need just one
// test.
CDataImage* CNodeEffectOp::inq_input_image(int i) const {
    return dynamic_cast<CDataImage*>(inq_input_data(i));
}

CDataImage* CNodeEffectOp::inq_output_image() const {
    return dynamic_cast<CDataImage*>(inq_output_data());
}

// Sizes the vector only while it is empty. A changed number of inputs is therefore noticed only
// after clear_effect_data.
void CNodeEffectOp::build_effect_data() {
    if (m_effect_data.empty()) {
        m_effect_data.assign(static_cast<std::size_t>(inq_n_inputs()), EffectData());
    }
}

// Does not build the data, which is why the setters call build_effect_data first. The pointer goes
// into the vector and dies with the next clear_effect_data.
EffectData* CNodeEffectOp::inq_effect_data(int i) {
    if (i < 0 || i >= static_cast<int>(m_effect_data.size())) {
        return nullptr;
    }
    return &m_effect_data[static_cast<std::size_t>(i)];
}

const EffectData* CNodeEffectOp::find_effect_data(int i) const {
    if (i < 0 || i >= static_cast<int>(m_effect_data.size())) {
        return nullptr;
    }
    return &m_effect_data[static_cast<std::size_t>(i)];
}

// Belongs in set_effect_request: a border set later would widen the rectangles of init_effect and
// pad_border beyond what the inputs were asked for.
void CNodeEffectOp::set_border(const Vector2& border) {
    build_effect_data();
    for (EffectData& data : m_effect_data) {
        data.set_node_border(border);
    }
}

// An index outside the inputs is ignored silently.
void CNodeEffectOp::set_border(int i, const Vector2& border) {
    build_effect_data();
    if (EffectData* data = inq_effect_data(i)) {
        data->set_node_border(border);
    }
}

void CNodeEffectOp::set_pixel_border(const IntVector2& border) {
    build_effect_data();
    for (EffectData& data : m_effect_data) {
        data.set_pixel_border(border);
    }
}

void CNodeEffectOp::set_pixel_border(int i, const IntVector2& border) {
    build_effect_data();
    if (EffectData* data = inq_effect_data(i)) {
        data->set_pixel_border(border);
    }
}

void CNodeEffectOp::set_transform(const Matrix44& m) {
    build_effect_data();
    for (EffectData& data : m_effect_data) {
        data.set_node_transform(m);
    }
}

void CNodeEffectOp::set_transform(int i, const Matrix44& m) {
    build_effect_data();
    if (EffectData* data = inq_effect_data(i)) {
        data->set_node_transform(m);
    }
}

IntRect CNodeEffectOp::inq_process_rect(int i) const {
    const EffectData* data = find_effect_data(i);
    return data != nullptr ? data->inq_process_rect() : IntRect();
}

Vector2 CNodeEffectOp::inq_effect_radius(int i) const {
    const EffectData* data = find_effect_data(i);
    return data != nullptr ? data->inq_effect_border() : Vector2();
}

IntVector2 CNodeEffectOp::inq_int_effect_radius(int i) const {
    const EffectData* data = find_effect_data(i);
    return data != nullptr ? data->inq_int_effect_border() : IntVector2();
}

void CNodeEffectOp::copy_request_data_to_inputs() {
    // Drops the borders and transforms of the previous request, even when the method then returns
    // early.
    clear_effect_data();
    CDataImage* input = inq_input_image();
    CDataImage* output = inq_output_image();
    if (input == nullptr || output == nullptr) {
        return;
    }
    if (output->inq_image_ibbox_v().is_empty()) {
        input->copy_request_data_from(output);
        return;
    }
    // The first call gives the effect data their view transform, so that set_effect_request can
    // work from it. The second repeats the mapping with the borders and transforms just chosen;
    // without it the inputs would keep requests made from the defaults.
    copy_effect_data_inputs();
    set_effect_request();
    copy_effect_data_inputs();
}

void CNodeEffectOp::copy_effect_data_inputs() {
    build_effect_data();
    CDataImage* output = inq_output_image();
    if (output == nullptr) {
        return;
    }
    const IntRect view(output->inq_image_ibbox_v());
    for (int i = 0; i < static_cast<int>(m_effect_data.size()); ++i) {
        CDataImage* input = inq_input_image(i);
        if (input == nullptr) {
            continue;
        }
        EffectData& data = m_effect_data[static_cast<std::size_t>(i)];
        // The output's node-to-view transform takes the node into view
        // space; the node transform then takes view space into the effect's.
        data.set_view_to_node_transform(output->inq_node_to_view_transform(), view);
        IntRect wanted = data.convert_irect_to_effect_space(view);
        wanted.add_border(data.inq_int_effect_border());
        // The general copy comes first so that the input's own transform and widened box, set
        // next, are the ones that remain.
        input->copy_request_data_from(output);
        input->set_node_to_view_transform(data.inq_node_to_effect_transform());
        input->set_image_ibbox_v(IntBBox(wanted));
    }
}

void CNodeEffectOp::init_data(AbortPanel* panel) {
    CDataImage* output = inq_output_image();
    if (output == nullptr) {
        return;
    }
    if (inq_input_image() != nullptr && !output->inq_image_ibbox_v().is_empty()) {
        init_effect(panel);
    } else {
        output->clear_immediate_data();
    }
}

void CNodeEffectOp::init_effect(AbortPanel*) {
    build_effect_data();
    CDataImage* output = inq_output_image();
    if (output == nullptr) {
        return;
    }
    IntBBox extent;
    for (int i = 0; i < static_cast<int>(m_effect_data.size()); ++i) {
        CDataImage* input = inq_input_image(i);
        if (input == nullptr) {
            continue;
        }
        const EffectData& data = m_effect_data[static_cast<std::size_t>(i)];
        IntBBox box = input->inq_image_ibbox_v();
        box.add_border(data.inq_int_effect_border());
        // An input can affect output pixels up to one border outside its box, so the box is
        // widened in effect space before it is mapped back.
        extent.set_union(data.convert_ibbox_to_output_space(box));
    }
    extent.set_intersection(output->inq_image_ibbox_v());
    output->set_immediate_data(extent, false);
}

void CNodeEffectOp::generate_data(AbortPanel* panel) {
    if (inq_input_image() == nullptr) {
        return;
    }
    // Padding has to come first, because it replaces the input pixmaps and sets the process
    // rectangles that generate_effect uses.
    pad_border();
    generate_effect(panel);
}

void CNodeEffectOp::pad_border() {
    for (int i = 0; i < inq_n_inputs(); ++i) {
        pad_border(i);
    }
}

void CNodeEffectOp::pad_border(int i) {
    build_effect_data();
    CDataImage* input = inq_input_image(i);
    CDataImage* output = inq_output_image();
    EffectData* data = inq_effect_data(i);
    if (input == nullptr || output == nullptr || data == nullptr) {
        return;
    }
    const IntVector2 b = data->inq_int_effect_border();
    const IntRect in(input->inq_image_ibbox_v());
    IntRect wanted = data->convert_irect_to_effect_space(IntRect(output->inq_image_ibbox_v()));
    wanted.add_border(b);
    IntRect padded = in;
    // Twice the border: output reaches one border beyond the input, and computing those pixels
    // reads one border further. With a border of 2 and an input 100 wide, inside a large request,
    // d is 108 wide and the process rectangle starts at 2 and is 104 wide.
    padded.add_border(b * 2);
    IntRect d;
    const bool any = d.set_intersection(padded, wanted);
    // Held by unique_ptr, so the old pixmap is freed on either way out.
    std::unique_ptr<KRVPixmap> source(input->extract_pixmap());
    if (!any) {
        // Nothing of the input lies where the effect reads.
        data->set_process_rect(IntRect());
        input->set_generated_data(nullptr);
        return;
    }
    // Without source pixels the effect still gets a pixmap, with four samples and the output's bit
    // depth.
    const int spp = source ? source->inq_samples_per_pixel() : 4;
    const int bps = source ? source->inq_bits_per_sample() : output->inq_bits_per_sample();
    // A new pixmap is transparent black throughout: the margin needs no
    // fill of its own.
    auto* target = new KRVPixmap(d.get_width(), d.get_height(), spp, bps);
    if (source) {
        // The vertical offset is measured from the upper edges, y2. If d reaches 4 pixels beyond
        // the input on each side, both offsets are 4; where the request cuts into the input they
        // turn negative.
        target->copy(*source, in.x1 - d.x1, d.y2 - in.y2);
    }
    // Relative to the corner of the padded pixmap, not to view space.
    data->set_process_rect(
        IntRect(IntVector2(b.x, b.y), d.get_width() - 2 * b.x, d.get_height() - 2 * b.y));
    input->set_generated_data(target);
}
