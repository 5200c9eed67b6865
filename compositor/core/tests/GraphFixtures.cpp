/*
 * Turns a table of node kinds into registered descriptors, builds nodes from them, and writes
 * graphs out in the stream layouts of earlier system versions. One node class serves the whole
 * table and tells its variants apart by a stored kind. Descriptors are registered on the first
 * request for one, so a test can build nodes without any setup call. The nodes append what they
 * are told to one process-wide log that nothing here clears, so a test that compares the log has
 * to empty it first. The legacy writer puts a wrapper around each graph object, and the wrapper
 * writes that object's fields in the order the chosen version had.
 */
#include "compositor/core/tests/GraphFixtures.h"

#include <functional>
#include "compositor/core/CDataDescriptor.h"
#include "compositor/core/CDataImage.h"
#include "compositor/core/CNodeCatagory.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/ChannelDataType.h"

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/DLLInitialiser.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVOStream.h"

namespace {

// One node type. A type of 0 means that each channel has its own type, taken from mixed_inputs and
// mixed_outputs; other values hold for the whole node.
struct KindRow {
    const char* class_name;
    const char* user_name;
    int n_in;
    int n_out;
    int type;
    bool hidden;
};

// Indexed by the numeric value of Kind, so the rows must stay in the enum's order: Kind::Generic
// is 9 and rows[9] is TGeneric. The array takes its size from the initialisers, so a new kind
// without a row would be read past the end.
const KindRow rows[] = {
    {"TImage", "Image", 0, 1, 100, false},        {"TMatte", "Matte", 0, 1, 200, false},
    {"TDepth", "Depth", 0, 1, 300, false},        {"TOver", "Over", 1, 1, 100, false},
    {"TMatteUse", "Matte Use", 1, 1, 200, false}, {"TTwoIn", "Two In", 2, 1, 100, false},
    {"TThreeIn", "Three In", 3, 1, 100, false},   {"TOutput", "Output", 1, 0, 100, true},
    {"TUniversal", "Universal", 1, 1, 1, false},  {"TGeneric", "Generic", 1, 1, 2, false},
    {"TMixed", "Mixed", 2, 1, 0, false},          {"TGroup", "Group", 1, 1, 1, false},
    {"TMacro", "Macro", 0, 0, 1, true},           {"TUniTwo", "Universal Two", 2, 1, 1, false},
};

// Must hold as many entries as the n_in and n_out of the row whose type is 0, here 2 and 1. A
// second row with type 0 would share these arrays.
const int mixed_inputs[] = {100, 200};
const int mixed_outputs[] = {100};

// Null until register_test_types has run; after that, one entry per kind.
CNodeDescriptor* descriptors[static_cast<int>(Kind::Count)];

// The descriptor takes a plain function pointer, which cannot carry data, so the kind travels as a
// template argument. The stream itself does not hold the kind.
template <int K>
KRVObject* read_node(KRVIStream& is) {
    return new TGraphNode(is, static_cast<Kind>(K));
}

template <int K>
CNode* make_node(CNodeGraph*, bool* more) {
    // The flag is optional, so it is written only when the caller passed one.
    if (more != nullptr) {
        *more = false;
    }
    return new TGraphNode(static_cast<Kind>(K), rows[K].user_name);
}

// The fold over the comma operator runs from K = 0 upwards, and for each kind stores the
// descriptor before adding it to init. Row 10 (TMixed) takes the first constructor, with its two
// channel arrays; the others take the one with a single type.
template <int... K>
void build_descriptors(DLLInitialiser& init, std::integer_sequence<int, K...>) {
    ((descriptors[K] =
          rows[K].type == 0
              ? new CNodeDescriptor(rows[K].class_name, "CNode", &read_node<K>, 146, nullptr,
                                    rows[K].user_name, 0, rows[K].hidden, rows[K].n_in,
                                    rows[K].n_out, mixed_inputs, mixed_outputs, &make_node<K>)
              : new CNodeDescriptor(rows[K].class_name, "CNode", &read_node<K>, 146, nullptr,
                                    rows[K].user_name, 0, rows[K].hidden, rows[K].n_in,
                                    rows[K].n_out, rows[K].type, &make_node<K>),
      init.add(descriptors[K])),
     ...);
}

}  // namespace

void register_test_types() {
    // The initialiser of a function-local static runs once, even with several threads, so repeated
    // calls do not register the types again.
    static const bool done = [] {
        CNodeCatagory::init();
        // Image data is the real image type, so evaluation tests in the same
        // program find a factory for it.
        CDataImage::inq_desc_s();
        // Matte has both flags off and depth has both on, which gives the pair the opposite union
        // and ordering behaviour that the tests need.
        new CDataDescriptor("TMatteData", "Matte", 200, nullptr, false, nullptr, false);
        new CDataDescriptor("TDepthData", "Depth", 300, nullptr, true, nullptr, true);
        DLLInitialiser init;
        build_descriptors(init, std::make_integer_sequence<int, static_cast<int>(Kind::Count)>());
        init.static_link_setup();
        return true;
    }();
    (void)done;
}

// Registers first, because the array holds nulls before that. Kind::Count is a size and not a
// kind, and would index past the end.
CNodeDescriptor* test_desc(Kind kind) {
    register_test_types();
    return descriptors[static_cast<int>(kind)];
}

// Created on first use, so it does not depend on the order in which static objects are
// initialised. The reference lets a test clear the log as well as read it.
std::vector<std::string>& node_log() {
    static std::vector<std::string> log;
    return log;
}

TGraphNode::TGraphNode(Kind kind, const char* name) : m_kind(kind), m_name(name) {}

// m_abort and m_after_load are left out on purpose of the initialiser list: a copy starts again
// with false and 0, even when the source was set to abort.
TGraphNode::TGraphNode(const TGraphNode& other)
    : CNode(other), m_kind(other.m_kind), m_name(other.m_name) {}

// Reads in the order storer writes, the base part and then the name. Changing one without the
// other shifts every later field.
TGraphNode::TGraphNode(KRVIStream& is, Kind kind) : CNode(is), m_kind(kind), m_name(is) {}

TGraphNode::~TGraphNode() = default;

// Null for a node built directly with the constructor before the types were registered; class_name
// reads the table and does not have that condition.
const ClassDescriptor* TGraphNode::inq_class_descriptor() const {
    return descriptors[static_cast<int>(m_kind)];
}

const char* TGraphNode::class_name() const {
    return rows[static_cast<int>(m_kind)].class_name;
}

void TGraphNode::storer(KRVOStream& os) {
    CNode::storer(os);
    os.insert_without_class_hdr(&m_name);
}

// Logs before answering, so a load that a test aborts through m_abort still leaves its entry.
bool TGraphNode::load_finished_with_abort() {
    node_log().push_back(m_name.str() + ".load_finished");
    return m_abort;
}

void TGraphNode::after_load_finished() {
    ++m_after_load;
    node_log().push_back(m_name.str() + ".after_load_finished");
}

void TGraphNode::node_just_added_to_graph() {
    node_log().push_back(m_name.str() + ".added");
}

void TGraphNode::node_just_removed_from_graph() {
    node_log().push_back(m_name.str() + ".removed");
}

void TGraphNode::input_connections_changed() {
    node_log().push_back(m_name.str() + ".input_connections_changed");
}

void TGraphNode::input_connections_updated() {
    node_log().push_back(m_name.str() + ".input_connections_updated");
}

void TGraphNode::output_connections_changed() {
    node_log().push_back(m_name.str() + ".output_connections_changed");
}

// These four are the kinds whose row has type 1; a new row of that type has to be added here too.
bool TGraphNode::inq_is_universal() const {
    return m_kind == Kind::Universal || m_kind == Kind::Group || m_kind == Kind::Macro ||
           m_kind == Kind::UniversalTwo;
}

TGraphNode* add_node(CNodeGraph& graph, Kind kind, const char* name) {
    bool more = false;
    auto* node = static_cast<TGraphNode*>(test_desc(kind)->new_node(&graph, &more));
    // The factory names the node after its kind. Renaming it before it enters the graph means that
    // whatever the graph tells it while adding is logged under the test's name.
    node->m_name = name;
    graph.add_node(node);
    return node;
}

// Gives null, rather than failing, for a node that has no input channel set.
CNodeChannel* in(CNode* node, int i) {
    return node->inq_inputs() != nullptr ? node->inq_inputs()->inq_channel(i) : nullptr;
}

CNodeChannel* out(CNode* node, int i) {
    return node->inq_outputs() != nullptr ? node->inq_outputs()->inq_channel(i) : nullptr;
}

// The elements must be CNode objects, since the cast is unchecked. Nodes a and b give "a b", and
// an empty list gives an empty string.
std::string names(const KRVLinkedList* list) {
    std::string text;
    for (KRVObject* obj : *list) {
        if (!text.empty()) {
            text += " ";
        }
        text += static_cast<CNode*>(obj)->inq_name().str();
    }
    return text;
}

// Reports the real object's class descriptor, so the stream gets the real class header, while the
// body comes from the stored function instead of the object's own storer.
class LegacyGraphWriter::Old : public KRVObject {
  public:
    Old(const ClassDescriptor* cd, std::function<void(KRVOStream&)> store)
        : m_cd(cd), m_store(std::move(store)) {}
    const ClassDescriptor* inq_class_descriptor() const override { return m_cd; }
    void storer(KRVOStream& os) override { m_store(os); }

  private:
    const ClassDescriptor* m_cd;
    std::function<void(KRVOStream&)> m_store;
};

LegacyGraphWriter::LegacyGraphWriter(int version, bool write_tags)
    : m_version(version), m_tags(write_tags) {}

LegacyGraphWriter::~LegacyGraphWriter() = default;

std::vector<std::uint8_t> LegacyGraphWriter::write(KRVObject* top) {
    BinOStream os;
    // The version has to be claimed before the first insertion, so that the whole stream is
    // written under it.
    os.claim_sys_version_for_tests(m_version);
    os.insert_with_class_hdr(wrap(top));
    return os.inq_bytes();
}

// Returns the same wrapper for the same object, so the stream meets one pointer per object however
// often it is referred to. The store functions call wrap only when the stream runs them, by which
// time the wrapper is in m_wrapped; a cycle such as node, channel set, node therefore finds the
// existing entry instead of recursing.
KRVObject* LegacyGraphWriter::wrap(KRVObject* obj) {
    if (obj == nullptr) {
        return nullptr;
    }
    auto found = m_wrapped.find(obj);
    if (found != m_wrapped.end()) {
        return found->second;
    }
    std::function<void(KRVOStream&)> store;
    const ClassDescriptor* cd = obj->inq_class_descriptor();
    const int v = m_version;
    if (auto* graph = dynamic_cast<CNodeGraph*>(obj)) {
        store = [this, graph, v](KRVOStream& os) {
            // Before version 92 the node list is preceded by an integer, the graph itself, two
            // channel sets and a position. The graph's wrapper already exists at this point, so
            // wrap hands back the very one being written.
            if (v < 92) {
                os << 7;
                os.insert_with_class_hdr(wrap(graph));
                for (int n : {1, 0}) {
                    // Kept in m_owned for the writer's lifetime, because m_wrapped is keyed by
                    // address: a freed set's address could be reused by a new object, which would
                    // then get the wrong wrapper.
                    m_owned.push_back(std::make_unique<CNodeChannelSet>(nullptr, n));
                    os.insert_with_class_hdr(wrap(m_owned.back().get()));
                }
                Vector2 where(1, 2);
                os.insert_without_class_hdr(&where);
            }
            os.insert_with_class_hdr(wrap(const_cast<KRVLinkedList*>(graph->inq_nodes_list())));
            os.insert_with_class_hdr(wrap(graph->inq_root_node()));
        };
    } else if (auto* node = dynamic_cast<TGraphNode*>(obj)) {
        // The field order is the layout. Version 101 without tags, for example, gives disabled,
        // inputs, outputs, position and name; version 146 adds the width in front and hidden,
        // collapsed, group and macro after the position.
        store = [this, node, v](KRVOStream& os) {
            if (v >= 146) {
                os << node->inq_width();
            }
            os << (node->inq_is_disabled() ? 1 : 0);
            if (v < 92) {
                os.insert_with_class_hdr(wrap(node->inq_graph()));
            }
            os.insert_with_class_hdr(wrap(node->inq_inputs()));
            os.insert_with_class_hdr(wrap(node->inq_outputs()));
            Vector2 position = node->inq_position();
            os.insert_without_class_hdr(&position);
            if (v >= 102) {
                os << (node->inq_hidden() ? 1 : 0) << (node->inq_is_collapsed() ? 1 : 0);
                os.insert_with_class_hdr(wrap(node->inq_group()));
            }
            if (v >= 144) {
                os.insert_with_class_hdr(wrap(node->inq_macro()));
            }
            // Depends on the constructor argument and not on the version, so a test can combine
            // either choice with any layout.
            if (m_tags) {
                os << node->inq_dw_tag_pos();
            }
            os.insert_without_class_hdr(&node->m_name);
        };
    } else if (auto* set = dynamic_cast<CNodeChannelSet*>(obj)) {
        store = [this, set](KRVOStream& os) {
            os.insert_with_class_hdr(wrap(set->inq_node()));
            os << set->inq_n_channels();
            for (int i = 0; i < set->inq_n_channels(); ++i) {
                os.insert_with_class_hdr(wrap(set->inq_channel(i)));
            }
        };
    } else if (auto* channel = dynamic_cast<CNodeChannel*>(obj)) {
        store = [this, channel, v](KRVOStream& os) {
            if (v < 92) {
                // Inserted without wrap, so this object writes itself through its own storer.
                m_owned.push_back(std::make_unique<ChannelDataType>(100));
                os.insert_with_class_hdr(m_owned.back().get());
            }
            os.insert_with_class_hdr(
                wrap(const_cast<KRVLinkedList*>(channel->inq_connections_list())));
            if (v >= 144) {
                os << (channel->inq_is_in_macro() ? 1 : 0);
            }
        };
    } else if (auto* connection = dynamic_cast<CNodeConnection*>(obj)) {
        store = [this, connection, v](KRVOStream& os) {
            os.insert_with_class_hdr(wrap(connection->inq_output_channel()));
            os.insert_with_class_hdr(wrap(connection->inq_input_channel()));
            // Versions 102 to 131, both included, carry one more integer after the two channels;
            // 101 and 132 do not.
            if (v >= 102 && v <= 131) {
                os << 12345;
            }
        };
    } else if (auto* list = dynamic_cast<KRVLinkedList*>(obj)) {
        store = [this, list](KRVOStream& os) {
            os << (list->inq_owns_elements() ? 1 : 0) << list->count();
            for (KRVObject* element : *list) {
                os.insert_with_class_hdr(wrap(element));
            }
        };
    } else {
        // Objects of other classes are written as they are and are not entered in the map.
        return obj;
    }
    m_owned.push_back(std::make_unique<Old>(cd, store));
    // Must be recorded before the stream can run the store function, or cycles would not end.
    m_wrapped[obj] = m_owned.back().get();
    return m_owned.back().get();
}

TestScene build_test_scene(CNodeGraph& graph) {
    TestScene s{};
    s.a = add_node(graph, Kind::Image, "a");
    s.b = add_node(graph, Kind::Image, "b");
    s.over = add_node(graph, Kind::Over, "over");
    s.group = add_node(graph, Kind::Group, "group");
    s.macro = add_node(graph, Kind::Macro, "macro");
    s.root = add_node(graph, Kind::Output, "root");
    // Connected before b, which makes a the first of the two inputs of over.
    graph.make_connection(out(s.a), in(s.over), false);
    graph.make_connection(out(s.b), 1, in(s.over), 1, false);
    graph.make_connection(out(s.over), in(s.group), false);
    graph.make_connection(out(s.group), in(s.root), false);
    graph.set_root_node(s.root);
    s.group->set_position(Vector2(40, 60));
    double x = 10;
    // Spreads the members along x: a at 10, b at 20 and over at 30, each with y = 5.
    for (TGraphNode* member : {s.a, s.b, s.over}) {
        member->set_position(Vector2(x, 5));
        x += 10;
        member->add_to_group(s.group);
        member->set_is_hidden(true);
        member->add_to_macro(s.macro);
        out(member)->set_is_in_macro(true);
    }
    s.a->set_is_disabled(true);
    s.over->toggle_collapse_state();
    s.over->reset_width(80);
    s.root->set_dw_tag_pos(2.5);
    return s;
}
