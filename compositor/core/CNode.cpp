/*
 * Implements the behaviour shared by graph nodes: their stream form, channel sets, hiding in
 * groups, strip layout and the walks over connections. The walks go from a channel to its
 * connections and on to the node at the far end, mostly upstream through the inputs. Two kinds of
 * per-node state keep them finite: m_walking, which is set only while a recursive walk is inside a
 * node, and the bits in m_flags, some of which outlast the walk and must be cleared before the
 * next one. Reading and storing must agree field by field, with the stream version deciding what
 * an older stream holds.
 */
#include "compositor/core/CNode.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "compositor/core/CDataDescriptor.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/DAGOpDefaultTypeChecker.h"
#include "compositor/core/DAGOpUniversalTypeChecker.h"
#include "compositor/core/cdata_tDArray.h"
#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_ABSTRACT_PERSISTENT(CNode, "KRVObject", 146)

bool CNode::read_tags_pos_info = true;

namespace {

// Stream versions that introduced or changed fields.
constexpr int graph_dropped_at = 92;
constexpr int group_since = 102;
constexpr int disabled_since = 136;
constexpr int tag_pos_since = 139;
constexpr int macro_since = 144;
constexpr int width_since = 146;

// The node at the output end of a connection; null when it has none.
CNode* source_node(const KRVObject* obj) {
    // The cast is unchecked and the object is used at once, so callers may pass only non-null
    // connection objects.
    auto* c = static_cast<const CNodeConnection*>(obj);
    CNodeChannel* out = c->inq_output_channel();
    return out != nullptr ? out->inq_node() : nullptr;
}

// The node at the input end of a connection; null when it has none.
CNode* target_node(const KRVObject* obj) {
    auto* c = static_cast<const CNodeConnection*>(obj);
    CNodeChannel* in = c->inq_input_channel();
    return in != nullptr ? in->inq_node() : nullptr;
}

// Calls f with every connection of every channel of set, channel by channel.
template <class F>
void for_each_connection(const CNodeChannelSet* set, F f) {
    if (set == nullptr) {
        return;
    }
    for (int i = 0; i < set->inq_n_channels(); ++i) {
        // A copy, so f may change the channel's list.
        KRVLinkedList connections(*set->inq_channel(i)->inq_connections_list());
        for (KRVObject* obj : connections) {
            f(obj);
        }
    }
}

// Drops nulls as well as repeats. Each call searches the list from the start, so the cost grows
// with its length.
void add_unique(KRVLinkedList* list, KRVObject* obj) {
    if (obj != nullptr && list->find(obj) == nullptr) {
        list->add(obj);
    }
}

}  // namespace

unsigned CNode::next_label() {
    // The increment comes first, so the first node of the process gets label 1.
    static unsigned counter = 0;
    return ++counter;
}

CNode::CNode() : m_label(next_label()) {}

CNode::CNode(const CNode& other)
    : KRVObject(other),
      m_disabled(other.m_disabled),
      m_temp_disabled(other.m_temp_disabled),
      m_collapsed(other.m_collapsed),
      m_position(other.m_position),
      m_width(other.m_width),
      m_height(other.m_height),
      m_hidden(other.m_hidden),
      m_macro(other.m_macro),
      m_flags(other.m_flags),
      m_show_output(other.m_show_output),
      m_dw_tag_pos(other.m_dw_tag_pos),
      m_label(next_label()) {
    // The copy gets channel sets of its own because each node deletes its sets in the destructor;
    // shared ones would be deleted twice. The connections stay with the original.
    if (other.m_inputs != nullptr) {
        m_inputs = new CNodeChannelSet(this, other.m_inputs->inq_n_channels());
    }
    if (other.m_outputs != nullptr) {
        m_outputs = new CNodeChannelSet(this, other.m_outputs->inq_n_channels());
    }
}

// Fields are read in the order storer writes them, with version tests around those that older
// streams lack. A new field needs a new version constant here and a matching write in storer.
CNode::CNode(KRVIStream& is) : KRVObject(is), m_label(next_label()) {
    const int version = is.inq_version();
    // A stream older than 146 has no width, and the node then keeps -1 instead of the field's
    // default of 50.
    m_width = -1.0;
    if (version >= width_since) {
        is >> m_width;
    }
    is >> m_disabled;
    // Older streams hold this value too, so it has to be read to keep the stream in step, and is
    // only then discarded.
    if (version < disabled_since) {
        m_disabled = false;
    }
    if (version < graph_dropped_at) {
        m_graph = CNodeGraph::read_from(is);
    }
    m_inputs = CNodeChannelSet::read_owned_from(is);
    m_outputs = CNodeChannelSet::read_owned_from(is);
    // The sets belong to this node whatever a damaged stream says.
    if (m_inputs != nullptr) {
        m_inputs->set_node(this);
    }
    if (m_outputs != nullptr) {
        m_outputs->set_node(this);
    }
    // After a read error nothing more is taken from the stream; position, group, macro and tag
    // position keep their defaults.
    if (is.inq_error_state() != 0) {
        return;
    }
    m_position = Vector2(is);
    if (version >= group_since) {
        is >> m_hidden >> m_collapsed;
        m_group = CNode::read_from(is);
    }
    if (version >= macro_since) {
        m_macro = CNode::read_from(is);
    }
    if (read_tags_pos_info || version >= tag_pos_since) {
        is >> m_dw_tag_pos;
    }
}

CNode::~CNode() {
    // A node deleted while still in a graph leaves it first, so the graph
    // and the nodes connected to it keep no pointer to it.
    if (m_graph != nullptr && m_graph->inq_nodes_list()->find(this) != nullptr) {
        m_graph->remove_node(this);
    }
    // The node owns its two channel sets and its type set. Graph, group, macro and display node
    // are only pointed to and are left alone.
    delete m_inputs;
    delete m_outputs;
    delete m_types;
}

// Writes the newest form only, so there are no version tests and no graph field, which streams
// stopped holding at 92.
void CNode::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << m_width << (m_disabled ? 1 : 0);
    os.insert_with_class_hdr(m_inputs);
    os.insert_with_class_hdr(m_outputs);
    // Written without a class header because the stream constructor builds the position in place
    // with Vector2(is) instead of reading an object.
    os.insert_without_class_hdr(&m_position);
    os << (m_hidden ? 1 : 0) << (m_collapsed ? 1 : 0);
    os.insert_with_class_hdr(m_group);
    // A macro that is no longer a node of the graph is not written: it is
    // not the scene's, and may be gone already.
    CNode* macro = m_macro;
    // A node outside a graph has no node list to check against, so its macro is written as it
    // stands.
    if (macro != nullptr && m_graph != nullptr) {
        const KRVLinkedList* nodes = m_graph->inq_nodes_list();
        if (std::find(nodes->begin(), nodes->end(), macro) == nodes->end()) {
            macro = nullptr;
        }
    }
    os.insert_with_class_hdr(macro);
    os << m_dw_tag_pos;
}

// Without a descriptor, or for a side where it gives no channels, the existing set stays as it is.
// Otherwise the old set is deleted and replaced by one without connections, so running this on a
// connected node would lose its channels.
void CNode::init() {
    const CNodeDescriptor* desc = inq_desc();
    if (desc == nullptr) {
        return;
    }
    if (desc->inq_n_inputs() > 0) {
        delete m_inputs;
        m_inputs = new CNodeChannelSet(this, desc->inq_n_inputs());
        m_inputs->set_width(m_width);
    }
    if (desc->inq_n_outputs() > 0) {
        delete m_outputs;
        m_outputs = new CNodeChannelSet(this, desc->inq_n_outputs());
        m_outputs->set_width(m_width);
    }
}

bool CNode::load_finished_with_abort() {
    load_finished();
    return false;
}

int CNode::inq_n_vis_input_channels() const {
    // The || binds tighter than the conditional, so either a collapsed node or a missing set gives
    // 0.
    return m_collapsed || m_inputs == nullptr ? 0 : m_inputs->inq_n_channels();
}

int CNode::inq_n_vis_output_channels() const {
    // Collapsing hides only the inputs; the output strips depend on m_show_output alone.
    return m_show_output && m_outputs != nullptr ? m_outputs->inq_n_channels() : 0;
}

void CNode::add_to_graph(CNodeGraph* graph) {
    if (graph != nullptr) {
        graph->add_node(this);
    }
}

void CNode::remove_from_graph() {
    if (m_graph != nullptr) {
        m_graph->remove_node(this);
    }
}

void CNode::input_connections_updated() {
    input_connections_changed();
}

// Outputs count as well as inputs: a node whose output feeds nothing is not fully connected, so a
// complete chain has to end in a node without output channels.
bool CNode::inq_is_fully_connected() const {
    for (const CNodeChannelSet* set : {m_inputs, m_outputs}) {
        if (set == nullptr) {
            continue;
        }
        for (int i = 0; i < set->inq_n_channels(); ++i) {
            if (set->inq_channel(i)->inq_connections_list()->is_empty()) {
                return false;
            }
        }
    }
    return true;
}

bool CNode::inq_can_connect_multiple_inputs(int index) const {
    CNodeChannel* channel = m_inputs != nullptr ? m_inputs->inq_channel(index) : nullptr;
    if (channel == nullptr) {
        return false;
    }
    // An empty channel is accepted before its data type is looked up, so a first connection is
    // possible even for a type that cannot be combined.
    if (channel->inq_connections_list()->is_empty()) {
        return true;
    }
    const CDataDescriptor* desc = CDataDescriptor::find_desc_for(channel->find_data_type());
    return desc != nullptr && desc->inq_can_union_data();
}

// Follows hidden groups outwards until one is visible or has no group. If two hidden nodes are
// each other's group, the second visit to the first finds m_walking set and returns that node,
// which ends the recursion.
CNode* CNode::inq_effective_node() {
    if (!m_hidden || m_group == nullptr || m_walking) {
        return this;
    }
    m_walking = true;
    CNode* effective = m_group->inq_effective_node();
    m_walking = false;
    return effective;
}

bool CNode::inq_is_in_macro() const {
    for (const CNodeChannelSet* set : {m_inputs, m_outputs}) {
        if (set == nullptr) {
            continue;
        }
        for (int i = 0; i < set->inq_n_channels(); ++i) {
            if (set->inq_channel(i)->inq_is_in_macro()) {
                return true;
            }
        }
    }
    return false;
}

// One walk upstream shared by the nested calls it makes, so a node met
// along several paths is listed and walked through once: graphs rich in
// diamonds would otherwise be walked once per path, exponentially often.
struct CNode::DescendentWalk {
    bool include_hidden;
    bool include_collapsed;
    KRVLinkedList* result;
    std::unordered_set<const KRVObject*> seen;
};

namespace {
// Points to the walk in progress on this thread, which lives on the stack of the call that started
// it. Being thread-local, it keeps walks on different threads from sharing a list.
thread_local CNode::DescendentWalk* active_descendent_walk = nullptr;
}  // namespace

// The outermost call creates the walk and returns its list. Nested calls with the same two options
// add to that walk; a nested call with other options starts a separate walk and afterwards puts
// the outer one back.
KRVLinkedList* CNode::inq_descendents(bool include_hidden, bool include_collapsed) {
    DescendentWalk* outer = active_descendent_walk;
    if (outer != nullptr && outer->include_hidden == include_hidden &&
        outer->include_collapsed == include_collapsed) {
        // Called from inside a walk: add to its list directly.
        collect_descendents(*outer);
        // The nodes are already in the shared list, so the caller gets an empty one, which it can
        // loop over and delete like any other result.
        return new KRVLinkedList(false);
    }
    auto* result = new KRVLinkedList(false);
    DescendentWalk walk{include_hidden, include_collapsed, result, {}};
    active_descendent_walk = &walk;
    collect_descendents(walk);
    active_descendent_walk = outer;
    return result;
}

// If A is fed by B and C, and both are fed by D, the walk lists B, D, C: D is found through B and
// skipped under C. In a loop the starting node can appear in its own list, since it is not put in
// seen at the start, but m_walking stops it from being walked again.
void CNode::collect_descendents(DescendentWalk& walk) {
    if (m_walking) {
        return;
    }
    m_walking = true;
    KRVLinkedList* children = inq_child_nodes();
    for (KRVObject* obj : *children) {
        auto* child = static_cast<CNode*>(obj);
        if (walk.seen.count(child) != 0 || (child->m_hidden && !walk.include_hidden)) {
            continue;
        }
        walk.seen.insert(child);
        walk.result->add(child);
        if (child->m_collapsed && !walk.include_collapsed) {
            continue;
        }
        // Through the virtual call, so a node type with its own answer (a
        // receiver lists nothing upstream) keeps it.
        KRVLinkedList* upstream =
            child->inq_descendents(walk.include_hidden, walk.include_collapsed);
        // The base version has already added its nodes and returns nothing here. This loop serves
        // overrides that return a list of their own, and drops the nodes already seen.
        for (KRVObject* node : *upstream) {
            if (node != nullptr && walk.seen.insert(node).second) {
                walk.result->add(node);
            }
        }
        delete upstream;
    }
    delete children;
    m_walking = false;
}

int CNode::inq_n_input_channels() const {
    return m_inputs != nullptr ? m_inputs->inq_n_channels() : 0;
}

int CNode::inq_n_output_channels() const {
    return m_outputs != nullptr ? m_outputs->inq_n_channels() : 0;
}

void CNode::set_is_hidden(bool hidden) {
    // Without this return, hiding a hidden node again would subtract the group position twice.
    if (hidden == m_hidden) {
        return;
    }
    m_hidden = hidden;
    if (m_group != nullptr) {
        if (hidden) {
            // With the group at (100, 50), a node at (130, 40) is stored as (30, -10) while
            // hidden. If the group moves to (200, 50) meanwhile, showing the node puts it at (230,
            // 40), so it has followed the group. The group must still be set when the node is
            // shown, or the offset stays as its position.
            m_position -= m_group->inq_position();
        } else {
            m_position += m_group->inq_position();
        }
    }
}

void CNode::set_types(cdata_tDArray* types) {
    // Storing the set already held must do nothing, since deleting it first would leave m_types
    // pointing to freed memory.
    if (types != m_types) {
        delete m_types;
        m_types = types;
    }
}

const CNodeDescriptor* CNode::inq_desc() const {
    return dynamic_cast<const CNodeDescriptor*>(inq_class_descriptor());
}

KRVString CNode::inq_type_name() const {
    const CNodeDescriptor* desc = inq_desc();
    return desc != nullptr ? desc->inq_user_type_name() : KRVString();
}

KRVLinkedList CNode::inq_in_connections_list() const {
    KRVLinkedList list(false);
    for_each_connection(m_inputs, [&list](KRVObject* c) { list.add(c); });
    return list;
}

KRVLinkedList CNode::inq_out_connections_list() const {
    KRVLinkedList list(false);
    for_each_connection(m_outputs, [&list](KRVObject* c) { list.add(c); });
    return list;
}

KRVLinkedList* CNode::inq_child_nodes() const {
    auto* list = new KRVLinkedList(false);
    for_each_connection(m_inputs, [list](KRVObject* c) { list->add(source_node(c)); });
    return list;
}

KRVLinkedList* CNode::inq_parent_nodes() const {
    auto* list = new KRVLinkedList(false);
    for_each_connection(m_outputs, [list](KRVObject* c) { list->add(target_node(c)); });
    return list;
}

// Takes all the outgoing connections of each child, including those that lead to nodes other than
// this one. No record of visited nodes is shared between the nested calls, so a node reached along
// two paths is walked twice and add_unique removes the repeats.
KRVLinkedList* CNode::inq_descendent_conns() {
    auto* result = new KRVLinkedList(false);
    if (m_walking) {
        return result;
    }
    m_walking = true;
    KRVLinkedList* children = inq_child_nodes();
    for (KRVObject* obj : *children) {
        auto* child = static_cast<CNode*>(obj);
        for (KRVObject* c : child->inq_out_connections_list()) {
            add_unique(result, c);
        }
        KRVLinkedList* upstream = child->inq_descendent_conns();
        for (KRVObject* c : *upstream) {
            add_unique(result, c);
        }
        delete upstream;
    }
    delete children;
    m_walking = false;
    return result;
}

void CNode::clear_in_list_flags() {
    // Every node upstream is cleared once, whatever the number of paths to
    // it, so a wide graph is cleared in one pass and a loop ends.
    std::vector<CNode*> pending{this};
    std::unordered_set<CNode*> seen{this};
    while (!pending.empty()) {
        CNode* node = pending.back();
        pending.pop_back();
        node->set_in_list_flag(false);
        for_each_connection(node->m_inputs, [&](KRVObject* c) {
            CNode* source = source_node(c);
            if (source != nullptr && seen.insert(source).second) {
                pending.push_back(source);
            }
        });
    }
}

// Needs clear_in_list_flags beforehand, because a node still marked from an earlier walk is
// skipped with everything above it. The mark is set before going upstream, so a loop ends and a
// shared source is listed once: for A fed by B and C, both fed by D, the order is A, B, D, C.
void CNode::add_to_ordered_list(KRVLinkedList* list) {
    if (inq_in_list_flag()) {
        return;
    }
    set_in_list_flag(true);
    list->add(this);
    for_each_connection(m_inputs, [list](KRVObject* c) {
        if (CNode* source = source_node(c)) {
            source->add_to_ordered_list(list);
        }
    });
}

// The flag marks the nodes on the current path, not all those visited: it is cleared once a node's
// inputs have passed, so two paths to the same source are not taken for a loop. A false result
// returns at once and leaves the flags set along the path, so they have to be cleared before
// another check.
bool CNode::do_acyclic_check() {
    if (inq_acyclic_check_flag()) {
        return false;
    }
    if (m_inputs == nullptr) {
        return true;
    }
    set_acyclic_check_flag(true);
    for (int i = 0; i < m_inputs->inq_n_channels(); ++i) {
        for (KRVObject* c : *m_inputs->inq_channel(i)->inq_connections_list()) {
            CNode* source = source_node(c);
            if (source != nullptr && !source->do_acyclic_check()) {
                return false;
            }
        }
    }
    set_acyclic_check_flag(false);
    return true;
}

void CNode::set_and_propogate_inchoate_flag() {
    // Stopping here relies on everything upstream of a marked node being marked already; it also
    // ends the recursion in a loop.
    if (inq_inchoate_flag()) {
        return;
    }
    set_inchoate_flag(true);
    for_each_connection(m_inputs, [](KRVObject* c) {
        if (CNode* source = source_node(c)) {
            source->set_and_propogate_inchoate_flag();
        }
    });
}

// A node is inchoate when one of its channels is unconnected or when a node it feeds is inchoate.
// If A feeds B and B loses its only output connection, B is marked first, and A then follows
// because its target is marked, even though A's own channels are all connected.
void CNode::update_and_propogate_inchoate_flag(BoundingBox* box) {
    if (m_walking) {
        return;
    }
    bool inchoate = !inq_is_fully_connected();
    if (!inchoate) {
        for_each_connection(m_outputs, [&inchoate](KRVObject* c) {
            CNode* target = target_node(c);
            if (target != nullptr && target->inq_inchoate_flag()) {
                inchoate = true;
            }
        });
    }
    // If the mark stays the same, this node gives its sources no reason to change, so the walk
    // stops here and box gets only the areas of changed nodes.
    if (inchoate == inq_inchoate_flag()) {
        return;
    }
    set_inchoate_flag(inchoate);
    if (box != nullptr) {
        // The bounds are relative to the node's centre and are moved by its position before being
        // added to the box.
        KRVRectangle area = inq_bounds();
        area.move_by(m_position);
        box->add(area);
    }
    m_walking = true;
    for_each_connection(m_inputs, [box](KRVObject* c) {
        if (CNode* source = source_node(c)) {
            source->update_and_propogate_inchoate_flag(box);
        }
    });
    m_walking = false;
}

bool CNode::inq_any_channel_selected() const {
    if (inq_n_vis_input_channels() > 0 && m_inputs != nullptr) {
        for (int i = 0; i < m_inputs->inq_n_channels(); ++i) {
            if (m_inputs->inq_channel(i)->inq_is_selected()) {
                return true;
            }
        }
    }
    if (inq_n_vis_output_channels() > 0 && m_outputs != nullptr) {
        for (int i = 0; i < m_outputs->inq_n_channels(); ++i) {
            if (m_outputs->inq_channel(i)->inq_is_selected()) {
                return true;
            }
        }
    }
    return false;
}

KRVString CNode::inq_source_node_names() {
    KRVString names;
    inq_source_node_names(this, &names);
    return names;
}

// Appends names and returns the first source node found. The search goes on after that so that all
// names are gathered: with A on channel 0 and B on channel 1 the text is "B, A" and the result is
// B. A node without inputs is its own source. A source reached along two paths is named twice, and
// names may be null when only the node is wanted.
CNode* CNode::inq_source_node_names(CNode* node, KRVString* names) {
    if (node == nullptr) {
        return nullptr;
    }
    if (node->m_inputs != nullptr && node->m_inputs->inq_n_channels() > 0) {
        // Reached again while its own inputs are being searched, the node lies in a loop and adds
        // no source.
        if (node->m_walking) {
            return nullptr;
        }
        node->m_walking = true;
        CNode* found = nullptr;
        for (int i = node->m_inputs->inq_n_channels() - 1; i >= 0; --i) {
            CNode* source = inq_source_node_channel_names(node->m_inputs->inq_channel(i), names);
            if (found == nullptr) {
                found = source;
            }
        }
        node->m_walking = false;
        return found;
    }
    if (names != nullptr) {
        KRVString name = node->inq_name();
        if (!name.is_null()) {
            if (!names->is_null()) {
                *names += ", ";
            }
            *names += name;
        }
    }
    return node;
}

CNode* CNode::inq_source_node_channel_names(CNodeChannel* channel, KRVString* names) {
    if (channel == nullptr || channel->inq_connections_list() == nullptr) {
        return nullptr;
    }
    // Goes through a copy of the list from the end, so the newest entries of a list that grows at
    // its end come first.
    KRVLinkedList connections(*channel->inq_connections_list());
    CNode* found = nullptr;
    for (int i = connections.count() - 1; i >= 0; --i) {
        if (CNode* source = source_node(connections.inq_at(i))) {
            CNode* result = inq_source_node_names(source, names);
            if (found == nullptr) {
                found = result;
            }
        }
    }
    return found;
}

DAGOpBottomUp* CNode::inq_bu_dag_op(const KRVString& op_name, DAGOpNode* mirror) {
    if (!(op_name == "type_checker")) {
        return nullptr;
    }
    // Universal is tested before generic, so a node that answers true to both gets the checker
    // built with false.
    if (inq_is_universal()) {
        return new DAGOpUniversalTypeChecker(mirror, false);
    }
    if (inq_is_generic()) {
        return new DAGOpUniversalTypeChecker(mirror, true);
    }
    return new DAGOpDefaultTypeChecker(mirror);
}

DAGOpTopDown* CNode::inq_td_dag_op(const KRVString&, DAGOpNode*) {
    return nullptr;
}

KRVRectangle CNode::inq_border_rect() const {
    return KRVRectangle(Vector2(-m_width / 2, -m_height / 2), Vector2(m_width / 2, m_height / 2));
}

// A default box of 50 by 24 spans -12 to 12 in height; with strips on both sides it becomes -20 to
// 20. A side without visible channels adds nothing.
KRVRectangle CNode::inq_bounds() const {
    double bottom = -m_height / 2;
    double top = m_height / 2;
    if (m_inputs != nullptr && inq_n_vis_input_channels() > 0) {
        bottom -= inq_channel_height();
    }
    if (m_outputs != nullptr && inq_n_vis_output_channels() > 0) {
        top += inq_channel_height();
    }
    return KRVRectangle(Vector2(-m_width / 2, bottom), Vector2(m_width / 2, top));
}

void CNode::reset_height(double h) {
    // The border counts at both edges, so h = 22 gives a height of 24. The height is stored before
    // the strips are reset, so they can be placed against the new edges.
    m_height = h + 2 * inq_border_thick();
    if (m_inputs != nullptr) {
        m_inputs->reset_position();
    }
    if (m_outputs != nullptr) {
        m_outputs->reset_position();
    }
}

void CNode::reset_width(double w) {
    double sum = 0.0;
    // The outputs are consulted only when there is no input set at all. A collapsed node with
    // inputs has a sum of 0, and w alone then decides the width.
    if (m_inputs != nullptr) {
        int n = std::min(inq_n_vis_input_channels(), m_inputs->inq_n_channels());
        for (int i = 0; i < n; ++i) {
            sum += m_inputs->inq_channel(i)->inq_width();
        }
    } else if (m_outputs != nullptr) {
        int n = std::min(inq_n_vis_output_channels(), m_outputs->inq_n_channels());
        for (int i = 0; i < n; ++i) {
            sum += m_outputs->inq_channel(i)->inq_width();
        }
    }
    // Three strips of 50 with w = 100 give max(152, 102) = 152.
    m_width = std::max(sum + 2 * inq_border_thick(), w + 2 * inq_border_thick());
}

int CNode::inq_nearest_input_channel(const Vector2& scene_point) const {
    int n = inq_n_input_channels();
    if (n == 0) {
        return -1;
    }
    // From here on only x matters, taken relative to the node's centre as the strip rectangles
    // are. A point far above or below the node still gets a channel.
    Vector2 q = scene_point - m_position;
    // The two ends reach outwards without limit: a point left of the first strip gives 0 and one
    // right of the last gives n - 1. With a single channel these two tests cover every x.
    if (q.x <= m_inputs->inq_channel(0)->inq_border_rect().inq_right()) {
        return 0;
    }
    if (q.x > m_inputs->inq_channel(n - 1)->inq_border_rect().inq_left()) {
        return n - 1;
    }
    int nearest = -1;
    for (int i = 1; i <= n - 2; ++i) {
        const KRVRectangle r = m_inputs->inq_channel(i)->inq_border_rect();
        // Strips include their right edge but not their left, so a point on the edge shared by two
        // strips belongs to the left one. If strips overlap, the highest matching index wins, as
        // the loop does not stop early.
        if (r.inq_left() < q.x && q.x <= r.inq_right()) {
            nearest = i;
        }
    }
    if (nearest >= 0) {
        return nearest;
    }
    // In a gap between strips (strips laid out apart, or narrowed by hand):
    // the channel whose strip is closest across, the lower one on a tie.
    // Every answer must be a channel, or a dropped connection goes nowhere.
    double best = 0.0;
    for (int i = 0; i < n; ++i) {
        const KRVRectangle r = m_inputs->inq_channel(i)->inq_border_rect();
        // The distance is 0 inside a strip. For strips -60..-20 and 20..60 and x = 5 the distances
        // are 25 and 15, so channel 1 is chosen.
        const double away = std::max({r.inq_left() - q.x, q.x - r.inq_right(), 0.0});
        if (nearest < 0 || away < best) {
            nearest = i;
            best = away;
        }
    }
    return nearest;
}

namespace {

// There is one hook for the whole process, not one for each graph.
void (*g_display_change_hook)(DisplayCNode*) = nullptr;

}  // namespace

void CNode::tell_display_changed() {
    if (m_display_node != nullptr && g_display_change_hook != nullptr) {
        g_display_change_hook(m_display_node);
    }
}

// Replaces the hook set before; passing null turns the notices off.
void CNode::set_display_change_hook(void (*hook)(DisplayCNode* display)) {
    g_display_change_hook = hook;
}
