/*
 * Builds a small scene with a canvas and an undo recorder, ready for a test to change and check.
 * The ShownGraph constructor works from the scene outwards: recorder, nodes, wires, canvas,
 * context and last the displays. Its destructor takes the links apart again while the members
 * still exist. The graph pointer is borrowed from the scene, so it must not be used after the
 * ShownGraph is gone.
 */
#pragma once
// A scene graph shown on a scene-graph canvas without a window, with an
// undo history: output <- transform <- image (a colour card), the output
// the graph's root. Nodes are made the way the program makes them.

#include <memory>

#include "compositor/affine/CNodeTransform.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/imagenodes/CNodeRostrum.h"
#include "compositor/imagenodes/CNodeScreen.h"
#include "compositor/null/NodeLibrary.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/DisplayConnection.h"
#include "compositor/ui/SceneGraphCanvas.h"
#include "compositor/ui/SceneGraphContext.h"
#include "compositor/ui/ZoomLevelGraphic.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVDLLManager.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "scene/KRVScene.h"
#include "xsheet/model/XSheet.h"

// The node families, as the programs set them up (once per process).
inline void register_node_families() {
    // A function-local static runs the lambda on the first call only, so every ShownGraph can ask
    // for the families.
    static const bool done = [] {
        NodeLibrary::register_families();
        KRVDLLManager::init();
        return true;
    }();
    (void)done;
}

template <class N>
N* make_node(CNodeGraph* graph, const Vector2& at) {
    auto* node = new N();
    node->init();
    node->set_position(at);
    node->add_to_graph(graph);
    return node;
}

inline CNodeChannel* input_of(CNode* node, int i = 0) {
    return node->inq_inputs()->inq_channel(i);
}

inline CNodeChannel* output_of(CNode* node, int i = 0) {
    return node->inq_outputs()->inq_channel(i);
}

struct ShownGraph {
    explicit ShownGraph(bool install = true) : mngr(40), recorder(&mngr) {
        register_node_families();
        // The level is shared by the whole process, so one left by an earlier test must not reach
        // this one.
        ZoomLevelGraphic::set_process_level(1);
        scene.reset(KRVScene::inq_unsetup_scene());
        graph = scene->inq_graph();
        graph->set_change_recorder(&recorder);
        scene->inq_xsheet()->set_change_recorder(&recorder);
        output = make_node<CNodeRostrum>(graph, Vector2(0, 0));
        graph->set_root_node(output);
        transform = make_node<CNodeTransform>(graph, Vector2(0, -60));
        image = make_node<CNodeScreen>(graph, Vector2(0, -120));
        graph->make_connection(output_of(transform), input_of(output), true);
        graph->make_connection(output_of(image), input_of(transform), true);
        canvas.resized(Vector2(800, 600));
        canvas.set_zoom_xy(-400, -400);
        context = std::make_unique<SceneGraphContext>(&canvas, graph);
        canvas.set_context(context.get());
        // With install false the graph and the context are ready, but install_displays is left to
        // the caller.
        if (install) {
            canvas.install_displays();
        }
    }

    // Displays go first, while the context is alive, and the canvas drops its pointer before the
    // context is deleted.
    ~ShownGraph() {
        canvas.remove_displays();
        canvas.set_context(nullptr);
        context.reset();
        graph->set_change_recorder(nullptr);
        scene->inq_xsheet()->set_change_recorder(nullptr);
    }

    int count(int dg_type) const {
        int n = 0;
        for (DisplayGraphic* g = canvas.inq_first_graphic(); g != nullptr; g = g->inq_next()) {
            n += g->inq_DG_type() == dg_type ? 1 : 0;
        }
        return n;
    }

    // The order matters: recorder takes mngr's address, and destruction in reverse order ends the
    // canvas before the scene and the scene before its recorder.
    ChangeMngr mngr;
    ChangeRecorder recorder;
    std::unique_ptr<KRVScene> scene;
    CNodeGraph* graph = nullptr;
    CNodeRostrum* output = nullptr;
    CNodeTransform* transform = nullptr;
    CNodeScreen* image = nullptr;
    SceneGraphCanvas canvas;
    std::unique_ptr<SceneGraphContext> context;
};
