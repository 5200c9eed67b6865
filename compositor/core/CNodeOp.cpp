/*
 * Carries one operation through the passes of a frame: the request moves from the output data back
 * to the inputs, then immediate and generated data move forward into the node data and, where a
 * convertor exists, on into the converted data. do_setup_data settles m_state, which later steps
 * read to choose between the operation's own methods and their disabled_ forms, so it runs before
 * them. The compositing queries at the end search consumers and inputs for the data an operation
 * may draw into.
 */
#include "compositor/core/CNodeOp.h"

#include "compositor/core/CData.h"
#include "compositor/core/CDataConvertor.h"
#include "compositor/core/CDataConvertorDescriptor.h"
#include "compositor/core/CDataDescriptor.h"
#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeOpArray.h"
#include "compositor/core/CNodeOpArraySet.h"
#include "compositor/core/CNodeRepository.h"
#include "compositor/core/GraphExec.h"
#include "platform/krvlib/KRVError.h"

CNodeOp::CNodeOp(CNode* node)
    : m_node(node),
      m_node_name(node != nullptr ? node->inq_name() : KRVString()),
      m_label(node != nullptr ? node->inq_label() : 0) {}

CNodeOp::~CNodeOp() = default;

// --- The protocol ---

void CNodeOp::copy_node_info(CNode*) {}

// A channel with one connection takes the request straight into the feeding operation's output
// data. A channel with several takes it into its union data, so m_inputs->update_request_data()
// has to follow before the operations behind it see it.
void CNodeOp::copy_request_data_to_inputs() {
    if (m_inputs && m_node_data) {
        m_inputs->copy_request_data_from(m_node_data.get());
    }
}

void CNodeOp::init_data(AbortPanel*) {
    if (inq_n_inputs() == 0 || !m_node_data) {
        return;
    }
    if (CData* input = inq_input_data(0)) {
        input->copy_immediate_data_to(m_node_data.get());
    } else {
        m_node_data->clear_immediate_data();
    }
}

void CNodeOp::generate_data(AbortPanel* panel) {
    if (inq_n_inputs() == 0 || !m_node_data) {
        return;
    }
    if (CData* input = inq_input_data(0)) {
        input->copy_generated_data_to(m_node_data.get(), panel);
    }
}

void CNodeOp::disabled_copy_request_data_to_inputs() {
    copy_request_data_to_inputs();
}

bool CNodeOp::inputs_match_node_type(int n_channels) const {
    // A channel without data counts as a match, so an empty connection does not force the
    // fallback. Both callers have checked m_node_data before this reads its type.
    for (int i = 0; i < n_channels; ++i) {
        CData* input = inq_input_data(i);
        if (input != nullptr && input->inq_type() != m_node_data->inq_type()) {
            return false;
        }
    }
    return true;
}

void CNodeOp::disabled_init_data(AbortPanel* panel) {
    if (!m_node_data) {
        return;
    }
    // Cleared first because the unions below add to it, and a missing channel 0 overwrites
    // nothing.
    m_node_data->clear_immediate_data();
    const int n = inq_n_inputs();
    if (n == 0) {
        return;
    }
    // With three channels, a disabled operation considers channel 0 and a quiescent one considers
    // all three; a different type on channel 2 therefore triggers the fallback just for the
    // quiescent one.
    const int considered = m_state == nodeop_disabled ? 1 : n;
    if (!inputs_match_node_type(considered)) {
        init_data(panel);
        return;
    }
    if (considered == 1) {
        if (CData* input = inq_input_data(0)) {
            input->copy_immediate_data_to(m_node_data.get());
        }
        return;
    }
    for (int i = 0; i < considered; ++i) {
        if (CData* input = inq_input_data(i)) {
            m_node_data->union_immediate_data_from(input, panel);
        }
    }
}

void CNodeOp::disabled_generate_data(AbortPanel* panel) {
    if (!m_node_data) {
        return;
    }
    const int n = inq_n_inputs();
    if (n == 0) {
        return;
    }
    const int considered = m_state == nodeop_disabled ? 1 : n;
    if (!inputs_match_node_type(considered)) {
        generate_data(panel);
        return;
    }
    if (considered == 1) {
        if (CData* input = inq_input_data(0)) {
            input->copy_generated_data_to(m_node_data.get(), panel);
        }
        return;
    }
    for (int i = 0; i < considered; ++i) {
        if (CData* input = inq_input_data(i)) {
            m_node_data->union_generated_data_from(input, panel);
        }
    }
}

void CNodeOp::auto_union_immediate_data(AbortPanel* panel) {
    if (m_inputs) {
        m_inputs->auto_union_immediate_data(panel);
    }
}

void CNodeOp::auto_union_generated_data(AbortPanel* panel) {
    if (m_inputs) {
        m_inputs->auto_union_generated_data(panel);
    }
}

bool CNodeOp::inq_can_composite() const {
    return m_graph != nullptr && m_graph->inq_is_interactive() && !inq_interactive();
}

bool CNodeOp::inq_composite_through() const {
    return inq_can_composite();
}

bool CNodeOp::inq_interactive() const {
    return false;
}

// --- Accessors ---

CData* CNodeOp::inq_output_data() const {
    return m_converted_data ? m_converted_data.get() : m_node_data.get();
}

CNodeOp* CNodeOp::inq_consumer() const {
    if (m_parent == nullptr || m_parent->inq_parent() == nullptr) {
        return nullptr;
    }
    return m_parent->inq_parent()->inq_owner();
}

void CNodeOp::set_inputs(CNodeOpArraySet* inputs) {
    m_inputs.reset(inputs);
}

int CNodeOp::inq_n_inputs() const {
    return m_inputs ? m_inputs->inq_n_channels() : 0;
}

CNodeOpArray* CNodeOp::inq_inputs(int channel) const {
    return m_inputs ? m_inputs->inq_nodeop_array(channel) : nullptr;
}

CData* CNodeOp::inq_input_data(int channel) const {
    CNodeOpArray* array = inq_inputs(channel);
    return array != nullptr ? array->inq_data() : nullptr;
}

bool CNodeOp::inq_is_input_channel_selected(int channel) const {
    CNodeOpArray* array = inq_inputs(channel);
    return array != nullptr && array->inq_is_selected();
}

bool CNodeOp::inq_is_output_channel_selected() const {
    if (m_node == nullptr || m_node->inq_outputs() == nullptr) {
        return false;
    }
    CNodeChannel* channel = m_node->inq_outputs()->inq_channel(m_output_channel);
    return channel != nullptr && channel->inq_is_selected();
}

void CNodeOp::set_outputs(int requested_type, CData* node_data) {
    m_node_data.reset(node_data);
    m_converted_data.reset();
    m_convertor.reset();
    if (node_data == nullptr || node_data->inq_type() == requested_type) {
        return;
    }
    const CDataConvertorDescriptor* desc =
        CNodeRepository::inq_repository()->inq_convertor(node_data->inq_type(), requested_type);
    if (desc == nullptr) {
        return;
    }
    m_converted_data.reset(CDataDescriptor::new_data(requested_type));
    if (m_converted_data) {
        m_convertor.reset(desc->new_convertor(this));
    }
    // m_converted_data and m_convertor are either both set or both null: if one cannot be made,
    // the other goes too. The passes test m_convertor alone before they use both.
    if (!m_convertor) {
        m_converted_data.reset();
    }
}

// --- Steps of the passes ---

void CNodeOp::do_setup_data(bool quiescent) {
    // Selection of the output channel, or of the input array this operation sits in, overrides
    // quiescence. m_quiescent later keeps this adjusted value, not the argument.
    if (inq_is_output_channel_selected() || (m_parent != nullptr && m_parent->inq_is_selected())) {
        quiescent = false;
    }
    // Has to come before the inputs are asked: they take their request from the node data, while
    // the consumer set its request on the converted data.
    if (m_convertor) {
        m_convertor->convert_request_data(m_node_data.get(), m_converted_data.get());
    }
    bool disabled = m_node->inq_is_disabled() ||
                    (m_node->inq_is_temp_disabled() &&
                     !(m_graph != nullptr && m_graph->inq_ignore_temp_disable())) ||
                    (m_graph != nullptr && m_graph->inq_is_disabled(m_label));
    // If the interactive node is 7, label 7 can compute, while label 8 is disabled unless its
    // inq_interactive() answers true.
    if (!disabled && m_graph != nullptr && m_graph->inq_is_interactive()) {
        disabled =
            !inq_interactive() && m_label != static_cast<unsigned>(m_graph->inq_interactive_node());
    }
    // Disabled wins over quiescent. copy_node_info comes before the request goes out, so an
    // override of copy_request_data_to_inputs can use what it read.
    if (disabled) {
        m_state = nodeop_disabled;
    } else {
        m_state = quiescent ? nodeop_quiescent : nodeop_normal;
        copy_node_info(m_node);
    }
    if (m_state == nodeop_normal) {
        copy_request_data_to_inputs();
    } else {
        disabled_copy_request_data_to_inputs();
    }
    if (m_inputs) {
        m_inputs->update_request_data();
    }
    m_quiescent = quiescent;
}

// Repeats the request half of do_setup_data with the m_state settled there, without reading the
// node or its flags again.
void CNodeOp::do_request_data(AbortPanel*) {
    if (m_convertor) {
        m_convertor->convert_request_data(m_node_data.get(), m_converted_data.get());
    }
    if (m_state == nodeop_normal) {
        copy_request_data_to_inputs();
    } else {
        disabled_copy_request_data_to_inputs();
    }
    if (m_inputs) {
        m_inputs->update_request_data();
    }
}

void CNodeOp::do_immediate_data(AbortPanel* panel) {
    // The unions come first, since inq_input_data returns union data for a channel with several
    // connections and init_data would otherwise read its earlier contents.
    auto_union_immediate_data(panel);
    if (m_state == nodeop_normal) {
        init_data(panel);
    } else {
        disabled_init_data(panel);
    }
    if (m_convertor) {
        m_convertor->convert_immediate_data(m_node_data.get(), m_converted_data.get());
    }
}

void CNodeOp::generate_node_data(AbortPanel* panel) {
    auto_union_generated_data(panel);
    if (m_state == nodeop_normal) {
        generate_data(panel);
    } else {
        disabled_generate_data(panel);
    }
    if (m_convertor) {
        m_convertor->convert_generated_data(m_node_data.get(), m_converted_data.get(), panel);
    }
}

void CNodeOp::changed_request(AbortPanel* panel) {
    // The new request was set on the output data; with a conversion the
    // node's own data must take it too, or an input hidden behind an opaque
    // one would still compute its node data at full size.
    if (m_convertor) {
        m_convertor->convert_request_data(m_node_data.get(), m_converted_data.get());
    }
    copy_request_data_to_inputs();
    for (int i = 0; i < inq_n_inputs(); ++i) {
        changed_request(i, panel);
    }
}

void CNodeOp::changed_request(int channel, AbortPanel* panel) {
    CNodeOpArray* array = inq_inputs(channel);
    if (array == nullptr) {
        return;
    }
    array->update_request_data();
    if (m_graph != nullptr) {
        m_graph->changed_request(channel, this, panel);
    }
}

// The caller must not use error after this call. Without a graph no reporter can ask to stop, so
// the answer is true.
bool CNodeOp::signal_exception(KRVError* error) {
    if (m_graph != nullptr) {
        return m_graph->signal_exception(error);
    }
    delete error;
    return true;
}

void CNodeOp::report_status(KRVError* status) {
    if (m_graph != nullptr) {
        m_graph->report_status(status);
    } else {
        delete status;
    }
}

// --- Direct compositing ---

bool CNodeOp::inq_composites_directly() const {
    // With a conversion the consumer receives the convertor's result, so the convertor answers in
    // place of the operation.
    if (m_convertor) {
        return m_convertor->inq_can_composite();
    }
    return inq_can_composite();
}

// Say two operations feed this one: the first composites directly, the second only lets others
// composite through it. The answer then rests on the second's own inputs, checked by recursion,
// and is true if it has none. An unset channel is skipped, but an empty slot within a channel
// gives false.
bool CNodeOp::inq_all_direct_composite() const {
    for (int i = 0; i < inq_n_inputs(); ++i) {
        CNodeOpArray* array = inq_inputs(i);
        if (array == nullptr) {
            continue;
        }
        for (int k = 0; k < array->inq_n_nodes(); ++k) {
            CNodeOp* op = array->inq_nodeop(k);
            if (op == nullptr) {
                return false;
            }
            if (op->inq_composites_directly()) {
                continue;
            }
            if (!op->inq_composite_through() || !op->inq_all_direct_composite()) {
                return false;
            }
        }
    }
    return true;
}

CNodeOp* CNodeOp::inq_composite_consumer() const {
    CNodeOp* consumer = inq_consumer();
    // One input that cannot draw directly closes the path for its siblings too, since all inputs
    // of the consumer are checked.
    if (consumer != nullptr && consumer->inq_composite_through() &&
        consumer->inq_all_direct_composite()) {
        return consumer;
    }
    return nullptr;
}

// Take a chain of three operations, each able to draw through to the next, without conversions and
// with node data of type 1: the request climbs to the last, and the first draws into the last
// one's data. If the last held type 2 it would return null, and the first would draw into the
// middle one's data.
CData* CNodeOp::inq_composite_output(int type) const {
    CData* own = m_node_data && m_node_data->inq_type() == type ? m_node_data.get() : nullptr;
    // The convertor reads this node data, so drawing must land here and cannot skip on to a
    // consumer.
    if (m_converted_data) {
        return own;
    }
    if (CNodeOp* consumer = inq_composite_consumer()) {
        if (CData* out = consumer->inq_composite_output(type)) {
            return out;
        }
    }
    return own;
}

CData* CNodeOp::inq_converted_composite_output(int type) const {
    if (CNodeOp* consumer = inq_composite_consumer()) {
        if (CData* out = consumer->inq_composite_output(type)) {
            return out;
        }
    }
    return inq_output_data();
}
