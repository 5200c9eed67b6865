// Fuzz target: any bytes read as a scene's sheet followed by its graph, with
// the built-in node families registered, so every node class's reader and
// load completion (position columns of older scenes, old camera data, the
// legacy image path, macro member lists) runs on damaged input. Whatever
// reads is completed, asked for every node's transform and bounds over a
// few frames, and evaluated once into a small picture.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "compositor/core/CDataRender.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/GraphExec.h"
#include "compositor/null/NodeLibrary.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "xsheet/model/DWNode.h"
#include "xsheet/model/XSheet.h"

// Leak checks are off, as for every target: objects that a damaged stream
// places only where nothing owns them cannot be freed safely.
extern "C" int __lsan_is_turned_off() {
    return 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    NodeLibrary::register_families();
    KRVIStream is(data, size);
    std::unique_ptr<XSheet> sheet(XSheet::read_owned_from(is));
    if (sheet == nullptr || is.inq_error_state() != 0) {
        return 0;
    }
    std::unique_ptr<CNodeGraph> graph(CNodeGraph::read_owned_from(is));
    if (graph == nullptr || is.inq_error_state() != 0) {
        return 0;
    }
    sheet->load_finished_with_abort(nullptr);
    graph->load_finished_with_abort(sheet.get());
    for (KRVObject* obj : *graph->inq_nodes_list()) {
        auto* node = dynamic_cast<DWNode*>(obj);
        if (node == nullptr) {
            continue;
        }
        for (int f = 0; f <= 3; ++f) {
            node->inq_node_transform(f);
            node->inq_bounding_box(f);
        }
        node->inq_name();
        std::unique_ptr<KRVLinkedList> upstream(node->inq_descendents(true, false));
    }
    if (CNode* root = graph->inq_root_node()) {
        GraphExec exec(100, root, 0);
        if (auto* request = dynamic_cast<CDataRender*>(exec.inq_root_data())) {
            request->set_request_data(1, true, false, 0, Matrix44(),
                                      IntBBox(IntVector2(-8, -8), IntVector2(8, 8)));
            exec.setup_data();
            exec.generate_data(nullptr);
        }
    }
    return 0;
}
