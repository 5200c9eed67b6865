/*
 * Finds the glyph selection of the current scene's drawing window by following a chain of lookups,
 * each step tried once the one before it has given a pointer. A selection change fetches the list
 * again and hands it to show_all, which a subclass overrides to display it. Nothing is cached
 * here, so a change of scene is picked up at the next call.
 */
#include "drawwindow/DWInspector.h"

#include "app/OrvaneApp_PBC.h"
#include "app/OrvaneSelectionController.h"
#include "app/UIKRVScene.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SwatchManager.h"
#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GlyphInstance.h"
#include "platform/panelkit/GlyphToolkit.h"

DWInspector::~DWInspector() = default;

void DWInspector::show_all(const std::vector<GlyphInstance*>&) {}

void DWInspector::update_when_selection_changed() {
    show_all(inq_dw_sel_list());
}

void DWInspector::set_need_update() {
    OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app();
    UIKRVScene* ui = app != nullptr ? app->inq_current_ui_scene() : nullptr;
    // The base class call below runs whether or not this test passes, so the inspector is still
    // flagged when no scene is open.
    if (ui != nullptr && ui->inq_sel_contl() != nullptr) {
        ui->inq_sel_contl()->set_need_update();
    }
    DataInspector_PBC::set_need_update();
}

KRVString DWInspector::inq_name() const {
    return KRVString("DW");
}

DWSceneEditor* DWInspector::current_scene_editor() {
    OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app();
    UIKRVScene* ui = app != nullptr ? app->inq_current_ui_scene() : nullptr;
    SwatchManager* holder = ui != nullptr ? ui->inq_swatch_manager() : nullptr;
    DrawingWindow* window = holder != nullptr ? holder->inq_window() : nullptr;
    return window != nullptr ? window->inq_editor() : nullptr;
}

GlyphToolkit* DWInspector::toolkit_of(const DWSceneEditor* editor) {
    CameraGlyph* camera = editor != nullptr ? editor->inq_camera() : nullptr;
    return camera != nullptr ? camera->inq_current_toolkit() : nullptr;
}

GlyphToolkit* DWInspector::inq_toolkit() const {
    return toolkit_of(current_scene_editor());
}

std::vector<GlyphInstance*> DWInspector::inq_dw_sel_list() const {
    GlyphToolkit* toolkit = inq_toolkit();
    GlyphInstance* main = toolkit != nullptr ? toolkit->inq_main() : nullptr;
    // With no main instance the caller gets an empty list, the same answer as for a main instance
    // with nothing selected.
    if (main == nullptr) {
        return {};
    }
    return main->inq_selection_list();
}
