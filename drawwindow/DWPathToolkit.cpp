/*
 * Puts the motion path's curve tools on a tool bar and carries out their commands. The static
 * table of entries feeds the description, which the constructor gives to the base toolkit and
 * get_ui gives to the one bar shared by all windows. A command comes in through execute_command,
 * which passes it to run_command and then refreshes the window's toolkit bar, as the command may
 * have replaced the toolkit. Tags not handled here go on to GlyphCurveToolkit.
 */
#include "drawwindow/DWPathToolkit.h"

#include <QApplication>

#include "drawwindow/DWPathCurveGlyph.h"
#include "drawwindow/DrawingWindow_PBC.h"
#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GlyphCanvas.h"
#include "platform/panelkit/KRVToolBar_qt.h"
#include "platform/panelkit/ToolkitDescription.h"

namespace {

// Each tooltip is the status-bar text and the tooltip, one line each.
const ToolkitEntry path_entries[] = {
    {-1, 50020, ToolkitEntry::Command, nullptr},
    {93, 50021, ToolkitEntry::Tool, "Rectangle Tool\nRectangle Tool"},
    {94, 50022, ToolkitEntry::Tool, "Ellipse Tool\nEllipse Tool"},
    {-1, 50020, ToolkitEntry::Command, nullptr},
    {-1, 50020, ToolkitEntry::Command, nullptr},
    {27, 50023, ToolkitEntry::Tool, "Break Knot Tool\nBreak Knot Tool"},
    {-1, 50020, ToolkitEntry::Command, nullptr},
    {-1, 50020, ToolkitEntry::Command, nullptr},
    {1, 50024, ToolkitEntry::Tool, "Pencil Tool\nPencil Tool"},
    {1000, 50025, ToolkitEntry::Command, "Previous Toolkit\nPrevious Toolkit"},
    {1001, 50026, ToolkitEntry::Command, "Next Toolkit\nNext Toolkit"},
    {-1, 50020, ToolkitEntry::Command, nullptr},
    {28, 50027, ToolkitEntry::Command, "Join Knots\nJoin Knots"},
    {-1, 50020, ToolkitEntry::Command, nullptr},
    {-1, 50020, ToolkitEntry::Command, nullptr},
    {4, 50028, ToolkitEntry::Tool, "Pen Tool\nPen Tool"},
    {5, 50029, ToolkitEntry::Tool, "Scale Tool\nScale Tool"},
    {2, 50030, ToolkitEntry::Tool, "Select Tool\nSelect Tool"},
    {10, 50031, ToolkitEntry::Tool, "Zoom In Tool\nZoom In Tool"},
    {21, 50032, ToolkitEntry::Tool, "Add Knot Tool\nAdd Knot Tool"},
    {25, 50033, ToolkitEntry::Tool, "Add Keyframe Marker Tool\nAdd Keyframe Marker Tool"},
    {-1, 50020, ToolkitEntry::Command, nullptr},
    {-1, 50020, ToolkitEntry::Command, nullptr},
    {6, 50034, ToolkitEntry::Tool, "Rotate Tool\nRotate Tool"},
    {123, 50035, ToolkitEntry::Tool, "Pan Tool\nPan Tool"},
    {17, 50036, ToolkitEntry::Command, "Zoom Out\nZoom Out"},
    {29, 50037, ToolkitEntry::Tool, "Remove Knot Tool\nRemove Knot Tool"},
    {30, 50038, ToolkitEntry::Tool, "Remove Keyframe Marker Tool\nRemove Keyframe Marker Tool"},
    {-1, 50020, ToolkitEntry::Command, nullptr},
    {-1, 50020, ToolkitEntry::Command, nullptr},
    {-1, 50020, ToolkitEntry::Command, nullptr},
    {-1, 50020, ToolkitEntry::Command, nullptr},
    {-1, 50020, ToolkitEntry::Command, nullptr},
    {-1, 50020, ToolkitEntry::Command, nullptr},
    {26, 50039, ToolkitEntry::Tool, "Move Keyframe Marker Tool\nMove Keyframe Marker Tool"},
};

// The 35 is the number of rows in path_entries, written by hand: adding or removing a row means
// changing it too.
const ToolkitDescription path_description = {"IDR_PATHTOOLKIT", 35, 5, path_entries};

// Built once for the process and kept until it ends: the bars of every
// window share it.
KRVToolBar* shared_bar = nullptr;

}  // namespace

DWPathToolkit::DWPathToolkit(CameraGlyph* camera, GlyphInstance* instance, SquidgeSet* edit_set)
    : GlyphCurveToolkit(camera, instance, edit_set) {
    set_description(&path_description);
}

const ToolkitDescription* DWPathToolkit::inq_description() {
    return &path_description;
}

KRVToolBar* DWPathToolkit::inq_shared_tool_bar() {
    return shared_bar;
}

// Returns null without a Qt application, since no widget can be made before one exists.
// set_toolkitui runs even for a null canvas, so the toolkit has the shared bar before a window
// shows it.
QToolBar* DWPathToolkit::get_ui(GraphicCanvas_PBC* canvas) {
    if (QApplication::instance() == nullptr) {
        return nullptr;
    }
    if (shared_bar == nullptr) {
        // No fallback toolkit: path toolkits come and go, and a bar whose
        // canvas has none of them is hidden.
        shared_bar = new KRVToolBar(nullptr, &path_description, nullptr);
    }
    set_toolkitui(shared_bar);
    return canvas != nullptr ? shared_bar->create_ui(canvas) : nullptr;
}

void DWPathToolkit::execute_command(int tag) {
    // Read before the command runs, because the command may delete this object; after run_command
    // use this local and no member.
    CameraGlyph* camera = inq_camera();
    run_command(tag);
    // The toolkit commands change the camera's toolkit (this one may be
    // gone now); the window shows the current one's tools.
    if (camera != nullptr) {
        DrawingWindow_PBC::sync_toolkit_bar_of(camera->inq_canvas());
    }
}

// The bar's button 1000, for example, arrives as k_edit_selected and calls
// command_edit_selected(1) instead of reaching the base class.
void DWPathToolkit::run_command(int tag) {
    switch (tag) {
        // Returning here keeps these tags from the default branch, so the base class never sees
        // them.
        case 14:
        case 15:
        case 16:
            return;
        case k_edit_selected:
            command_edit_selected(1);
            return;
        case k_unedit:
            command_unedit(1);
            return;
        case k_edit_master:
            command_edit_master(1);
            return;
        default:
            // The class name must stay: a plain execute_command(tag) would call the override
            // above, which calls run_command again without end.
            GlyphCurveToolkit::execute_command(tag);
    }
}

GlyphCurve* DWPathToolkit::make_curve_glyph(SetSquidge* segment) {
    return new DWPathCurveGlyph(segment);
}
