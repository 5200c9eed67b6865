/*
 * Supplies the drawing window's tools and carries out its toolkit commands. Constructing it
 * installs it as the camera's master toolkit, and destroying it takes it out again. A command goes
 * through execute_command to run_command, which reaches the scene through editor() or hands the
 * tag to the base class, and afterwards the window's toolkit bar is brought into line.
 */
#include "drawwindow/DWToolkit.h"

#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/DWSelectTool.h"
#include "drawwindow/DWTransformTool.h"
#include "drawwindow/DrawingWindow_PBC.h"
#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GlyphCanvas.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/ToolkitDescription.h"

namespace {

const ToolkitEntry dw_entries[] = {
    {700, 50005, ToolkitEntry::Command, "Next Toolkit"},
    {701, 50006, ToolkitEntry::Command, "Previous Toolkit"},
    {702, -1, ToolkitEntry::Command, "Master Toolkit"},
    {5, 50008, ToolkitEntry::Tool, "Scale Tool"},
    {2, 50001, ToolkitEntry::Tool, "Select Tool"},
    {10, 50003, ToolkitEntry::Tool, "Zoom In Tool"},
    {6, 50009, ToolkitEntry::Tool, "Rotate Tool"},
    {123, 50002, ToolkitEntry::Tool, "Pan Tool"},
    {17, 50004, ToolkitEntry::Command, "Zoom Out"},
};

const ToolkitDescription dw_description = {"IDR_DWTOOLKIT", 9, 3, dw_entries};

}  // namespace

DWToolkit::DWToolkit(CameraGlyph* camera) : BasicGlyphToolkit(camera) {
    set_description(&dw_description);
    set_default_tool(2);
    set_middle_button_tool(123);
    if (camera != nullptr) {
        camera->set_master_toolkit(this);
    }
}

DWToolkit::~DWToolkit() {
    // Another toolkit may have become the master since construction, and that one must stay in
    // place.
    if (inq_camera() != nullptr && inq_camera()->inq_master_toolkit() == this) {
        inq_camera()->set_master_toolkit(nullptr);
    }
}

const ToolkitDescription* DWToolkit::inq_description() {
    return &dw_description;
}

DWSceneEditor* DWToolkit::editor() const {
    // The cast gives null both without a window and for a window of another kind, so callers have
    // to test the result.
    auto* window = dynamic_cast<DrawingWindow_PBC*>(inq_window());
    return window != nullptr ? window->inq_editor() : nullptr;
}

GraphicTool* DWToolkit::get_tool(int id) {
    if (id == 2) {
        return new DWSelectTool(this);
    }
    if (id == 5 || id == 6) {
        // Both ids share one class: 5 passes false and scales, 6 passes true and rotates.
        return new DWTransformTool(this, id == 6);
    }
    return BasicGlyphToolkit::get_tool(id);
}

// The bar is synchronised after each tag, even one that run_command ignored, so the early returns
// there cannot skip it.
void DWToolkit::execute_command(int tag) {
    run_command(tag);
    // Next, Previous and Master Toolkit change the camera's toolkit, and the
    // window shows the new one's tools.
    if (CameraGlyph* camera = inq_camera()) {
        DrawingWindow_PBC::sync_toolkit_bar_of(camera->inq_canvas());
    }
}

void DWToolkit::run_command(int tag) {
    DWSceneEditor* e = editor();
    switch (tag) {
        // Returning here keeps these tags from reaching the base class through the default case.
        case 14:
        case 15:
        case 16:
            return;
        case k_next_toolkit:
            if (e != nullptr) {
                // The selection has to be settled first, because the next call edits what is
                // selected.
                e->make_selection_from_DAG();
                command_edit_selected(1);
            }
            return;
        case k_previous_toolkit:
            // Without a scene editor this does nothing, and the tag is not passed on to the base
            // class.
            if (e != nullptr) {
                command_unedit(1);
                e->clear_active_toolkit();
            }
            return;
        case k_master_toolkit:
            if (e != nullptr) {
                command_edit_master(1);
                e->clear_active_toolkit();
            }
            return;
        default:
            BasicGlyphToolkit::execute_command(tag);
    }
}

bool DWToolkit::handle_keydown(const KRVKeyEvent* event) {
    // These keys are turned down before the base class can act on them; a null event goes on to
    // the base class.
    if (event != nullptr && (event->inq_key_code() == 60 || event->inq_key_code() == 61)) {
        return false;
    }
    return BasicGlyphToolkit::handle_keydown(event);
}
