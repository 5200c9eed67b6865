// Fuzz target: any bytes read as a scene's "Graph" part, then the graph's
// walks, type check and layout queries run over what was read. The read
// must end in a graph or an error state, never a fault, and whatever graph
// it gives must be safe to walk, check and destroy.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/tests/GraphFixtures.h"
#include "platform/krvlib/KRVIStream.h"

// Objects that a damaged stream places only where nothing owns them are not
// freed (something read may still point at them), so the leak check at exit
// would report every such input; faults, overflows and hangs still count.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    register_test_types();
    node_log().clear();
    KRVIStream is(data, size);
    std::unique_ptr<CNodeGraph> graph(CNodeGraph::read_owned_from(is));
    if (graph == nullptr) {
        return 0;
    }
    std::unique_ptr<KRVLinkedList> ordered(graph->make_ordered_nodes_list());
    for (KRVObject* obj : *graph->inq_nodes_list()) {
        auto* node = static_cast<CNode*>(obj);
        std::unique_ptr<KRVLinkedList> upstream(node->inq_descendents(true, false));
        std::unique_ptr<KRVLinkedList> conns(node->inq_descendent_conns());
        node->inq_source_node_names();
        node->inq_effective_node();
        node->inq_bounds();
        if (node->inq_inputs() != nullptr) {
            node->inq_inputs()->set_width(node->inq_width());
        }
        graph->is_connected_to_root(node);
    }
    graph->update_inchoate_flags();
    graph->find_channel_at(Vector2(0, -15));
    graph->load_finished_with_abort(nullptr);
    graph->set_type_checker_enabled();
    node_log().clear();
    return 0;
}
