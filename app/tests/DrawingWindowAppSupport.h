#pragma once
// The example scene opened in Orvane as a user opens it (File > Open), with
// its drawing window shown (View > Drawing Window), for the tests that work
// in the drawing window through the program's own commands and events.

#include <gtest/gtest.h>

#include <QApplication>
#include <initializer_list>
#include <string>

#include "OrvaneTestSupport.h"
#include "app/UIKRVScene.h"
#include "compositor/affine/CNodeTranslate.h"
#include "compositor/core/CNodeGraph.h"
#include "drawwindow/DWCanvas.h"
#include "drawwindow/DWFrameEditor.h"
#include "drawwindow/DWNodeGlyph.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/DWViewGlyph.h"
#include "drawwindow/DrawingWindowFrame_qt.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SwatchManager.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GlyphGroup.h"
#include "platform/panelkit/GlyphInstance.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "scene/KRVScene.h"

namespace orvanetest {

struct ExampleInOrvane {
    // Opens the example scene (made in a fresh folder named name), which
    // opens with its drawing window.
    explicit ExampleInOrvane(const std::string& name) {
        folder = scratch_folder(name);
        scene_path = make_example_scene(folder);
        if (scene_path.empty() || !harness.start(app)) {
            return;
        }
        harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(scene_path)});
        harness.choose_menu_item(57601);
        harness.process_events();
        harness.run_idle_pass();
        ui = app.inq_current_ui_scene();
        if (ui == nullptr) {
            return;
        }
        const KRVLinkedList* nodes = ui->inq_scene()->inq_graph()->inq_nodes_list();
        for (int i = 0; nodes != nullptr && i < nodes->count(); ++i) {
            if (auto* m = dynamic_cast<CNodeTranslate*>(nodes->inq_at(i))) {
                move = m;
            }
        }
    }
    ~ExampleInOrvane() { app.terminated(); }

    // View > Drawing Window, shown at w x h inside the main frame.
    DrawingWindow* open_drawing_window(int w = 640, int h = 560) {
        harness.choose_menu_item(51074);
        harness.process_events();
        DrawingWindow* window = inq_window();
        if (window != nullptr && window->inq_frame_window() != nullptr) {
            window->inq_frame_window()->resize(w, h);
            window->inq_frame_window()->show();
            QApplication::processEvents();
            idle();
        }
        return window;
    }
    DrawingWindow* inq_window() const {
        return ui != nullptr ? ui->inq_swatch_manager()->inq_window() : nullptr;
    }
    DWSceneEditor* editor() const {
        DrawingWindow* window = inq_window();
        return window != nullptr ? window->inq_editor() : nullptr;
    }
    GraphicCanvasView* view() const {
        DrawingWindow* window = inq_window();
        return window != nullptr && window->inq_frame_window() != nullptr
                   ? window->inq_frame_window()->inq_canvas_view()
                   : nullptr;
    }
    // The glyph instance of the nodes below the root, in that order, in the
    // current frame's glyphs.
    GlyphInstance instance_of(std::initializer_list<CNode*> below_root) const {
        CameraGlyph* camera = editor()->inq_camera();
        GlyphInstance instance(camera);
        GlyphGroup* content = camera->inq_content();
        instance.push_edge(camera, camera->inq_offset_for(content));
        DWViewGlyph* view = editor()->inq_view_glyph();
        instance.push_edge(content, content->inq_offset_for(view));
        DWFrameEditor* frames = editor()->inq_current_frame_editor();
        Glyph* at = frames->inq_root_glyph();
        instance.push_edge(view, view->inq_offset_for(at));
        for (CNode* node : below_root) {
            Glyph* next = frames->lookup_node(node);
            instance.push_edge(at, at->inq_offset_for(next));
            at = next;
        }
        return instance;
    }
    // An idle pass, then the drawing window's pending update and paint.
    void idle() {
        harness.run_idle_pass();
        harness.process_events();
        if (DrawingWindow* window = inq_window()) {
            window->update();
            window->inq_canvas()->refresh();
        }
        QApplication::processEvents();
    }

    KRVAppTestHarness harness;
    TestOrvaneApp app;
    std::string folder;
    std::string scene_path;
    UIKRVScene* ui = nullptr;
    CNodeTranslate* move = nullptr;
};

}  // namespace orvanetest
