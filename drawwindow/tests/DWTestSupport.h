#pragma once
// A scene shown in a drawing-window canvas without a window: a new scene
// (output <- camera, the camera a fielding node), its user-interface object
// with the scene-graph window (so nodes have displays to select), and a
// DWCanvas holding the scene editor (no window shows it). Alerts are scripted and timers run on
// a manual clock.
//
// Test nodes stand in for real ones where a test needs a chosen image
// area, transform or kind:
//   BoxSource      an image source with a settable box and transform;
//   TestTransform  one input, a settable transform (optionally moving with
//                  the frame), affine or not, fielding or not.

#include <QApplication>
#include <memory>

#include "app/OrvaneApp_PBC.h"
#include "app/UIKRVScene.h"
#include "compositor/affine/CNodeCamera.h"
#include "compositor/affine/CNodeTransform.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/imagenodes/CNodeScreen.h"
#include "compositor/null/NodeLibrary.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "drawwindow/DWCanvas.h"
#include "drawwindow/DWFrameEditor.h"
#include "drawwindow/DWNodeGlyph.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/DWViewGlyph.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SwatchManager.h"
#include "platform/krvlib/KRVDLLManager.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GlyphInstance.h"
#include "platform/panelkit/ManualTimerDriver.h"
#include "scene/KRVScene.h"
#include "xsheet/model/XSheet.h"

// The user-interface object of a scene makes the scene's windows, which
// need the process's QApplication (offscreen in the tests).
inline void dw_test_app() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    static int argc = 1;
    static char name[] = "drawwindow_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

inline void register_dw_node_families() {
    static const bool done = [] {
        NodeLibrary::register_families();
        KRVDLLManager::init();
        return true;
    }();
    (void)done;
}

class BoxSource : public CNodeScreen {
  public:
    BoxSource() = default;
    bool inq_is_source_image_node() const override { return true; }
    bool inq_is_lb_source_image_node() const override { return true; }
    BoundingBox inq_bounding_box(int) override { return box; }
    Matrix44 inq_node_transform(int) override { return transform; }

    BoundingBox box{Vector2(-50, -50), Vector2(50, 50)};
    Matrix44 transform;
};

class TestTransform : public CNodeTransform {
  public:
    TestTransform() = default;
    // transform, then a move right by per_frame for each frame.
    Matrix44 inq_node_transform(int frame) override {
        Matrix44 move;
        move.set_translation(Vector2(per_frame * frame, 0));
        return transform * move;
    }
    bool inq_is_affine() const override { return affine; }
    bool inq_is_fielding() const override { return fielding; }

    Matrix44 transform;
    double per_frame = 0;
    bool affine = true;
    bool fielding = false;
};

inline Matrix44 translation(double x, double y) {
    Matrix44 m;
    m.set_translation(Vector2(x, y));
    return m;
}

inline Matrix44 scaling(double s) {
    Matrix44 m;
    m.set_scale(Vector3(s, s, 1));
    return m;
}

template <class N>
N* add_dw_node(CNodeGraph* graph) {
    auto* node = new N();
    node->init();
    node->add_to_graph(graph);
    return node;
}

inline CNodeChannel* dw_input(CNode* node, int i = 0) {
    return node->inq_inputs()->inq_channel(i);
}

inline CNodeChannel* dw_output(CNode* node) {
    return node->inq_outputs()->inq_channel(0);
}

inline void connect(CNodeGraph* graph, CNode* from, CNode* to, int channel = 0) {
    graph->make_connection(dw_output(from), -1, dw_input(to, channel), -1, true);
}

struct DWScene {
    // With open, the scene editor is made at once; otherwise call open()
    // after building the graph.
    // A length above 0 becomes the sheet's length (before any window shows
    // the sheet).
    explicit DWScene(bool open_now = true, int length = 0) {
        dw_test_app();
        register_dw_node_families();
        scene = OrvaneApp_PBC::inq_new_scene();
        if (length > 0) {
            scene->inq_xsheet()->set_length(length);
        }
        ui = new UIKRVScene(scene);
        // The tests watch and render the scene through their own canvas:
        // the drawing window the scene opened with goes.
        delete ui->inq_swatch_manager()->inq_window();
        graph = scene->inq_graph();
        output = graph->inq_root_node();
        for (KRVObject* obj : *graph->inq_nodes_list()) {
            if (auto* cam = dynamic_cast<CNodeCamera*>(obj)) {
                camera_node = cam;
            }
        }
        canvas = std::make_unique<DWCanvas>();
        canvas->resized(Vector2(800, 600));
        if (open_now) {
            open();
        }
    }

    ~DWScene() {
        canvas.reset();
        delete ui;
        delete scene;
    }

    // Shows the graph as it now stands in the scene-graph window (so every
    // node has a display) and makes a new scene editor.
    void open(int frame = 1) {
        graph_window()->uninstall_graph();
        graph_window()->install_graph(ui);
        delete canvas->inq_scene_editor();
        canvas->set_scene_editor(nullptr);
        canvas->set_scene_editor(new DWSceneEditor(scene, canvas->inq_camera(), frame));
    }

    DWSceneEditor* editor() const { return canvas->inq_scene_editor(); }
    DWFrameEditor* frames() const { return editor()->inq_current_frame_editor(); }
    DWNodeGlyph* glyph_of(CNode* node) const {
        return dynamic_cast<DWNodeGlyph*>(frames()->lookup_node(node));
    }
    CameraGlyph* camera() const { return canvas->inq_camera(); }
    SceneGraphWindow* graph_window() const { return ui->inq_graph_window(); }

    // The instance of a node glyph: camera, content, view glyph, then the
    // path down from the root glyph through the given nodes.
    GlyphInstance instance_of(std::initializer_list<CNode*> below_root) const {
        GlyphInstance instance(camera());
        GlyphGroup* content = camera()->inq_content();
        instance.push_edge(camera(), camera()->inq_offset_for(content));
        DWViewGlyph* view = editor()->inq_view_glyph();
        instance.push_edge(content, content->inq_offset_for(view));
        Glyph* at = frames()->inq_root_glyph();
        instance.push_edge(view, view->inq_offset_for(at));
        for (CNode* node : below_root) {
            Glyph* next = frames()->lookup_node(node);
            instance.push_edge(at, at->inq_offset_for(next));
            at = next;
        }
        return instance;
    }

    // Deletes the node's input connections and tells the graph's watchers,
    // as the scene graph's own edits do (their displays go first).
    void disconnect_inputs(CNode* node) {
        graph_window()->uninstall_graph();
        for (KRVObject* c : node->inq_in_connections_list()) {
            graph->delete_connection(static_cast<CNodeConnection*>(c), true);
        }
        graph->notify_connections_changed(graph->is_connected_to_root(node));
        graph_window()->install_graph(ui);
    }

    // Deletes a node from the graph, as the scene graph's delete does: its
    // display goes first, then the node with its connections.
    void delete_node(CNode* node) {
        graph_window()->uninstall_graph();
        CNode* removed = graph->remove_node(node);
        delete removed;
        graph_window()->install_graph(ui);
    }

    // Selects the node's display in the scene-graph window only.
    void select_in_graph(CNode* node) { graph_window()->select_node(node); }

    KRVScriptedUIServices alerts;
    ManualTimerDriver clock;
    KRVScene* scene = nullptr;
    UIKRVScene* ui = nullptr;
    CNodeGraph* graph = nullptr;
    CNode* output = nullptr;
    CNodeCamera* camera_node = nullptr;
    std::unique_ptr<DWCanvas> canvas;
};
