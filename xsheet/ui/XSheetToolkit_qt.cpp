/*
 * Describes the exposure-sheet tools and creates them on request. get_ui gives the static
 * description to the base toolkit and has the shared KRVToolBar build a bar for the canvas, while
 * get_tool turns a tool number into an object. Key presses arrive at handle_keydown, which keeps
 * the delete keys for the sheet's selection and passes the rest on.
 */
#include "xsheet/ui/XSheetToolkit_qt.h"

#include <QToolBar>

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVToolBar_qt.h"
#include "platform/panelkit/ToolkitDescription.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetClipboard.h"
#include "xsheet/ui/XSheetPointerTool.h"
#include "xsheet/ui/XSheetScribbleTool.h"

namespace {

// The leading numbers 2 and 3 are the types get_tool compares with, so table and method must
// change together.
const ToolkitEntry xsheet_entries[] = {
    {2, 50060, ToolkitEntry::Tool, "Pointer"},
    {3, 50061, ToolkitEntry::Tool, "Notes Scribble"},
};

const ToolkitDescription xsheet_description = {"IDR_XSTOOLKIT", 2, 1, xsheet_entries};

KRVToolBar* shared_tool_bar = nullptr;

}  // namespace

XSheetToolkit::XSheetToolkit(GraphicWindow* window) {
    set_window(window);
}

XSheetToolkit::~XSheetToolkit() {
    // The shared bar outlives the toolkit, so the pointer to it is dropped here.
    set_toolkitui(nullptr);
}

const ToolkitDescription* XSheetToolkit::inq_xsheet_description() {
    return &xsheet_description;
}

KRVToolBar* XSheetToolkit::inq_shared_tool_bar() {
    return shared_tool_bar;
}

QToolBar* XSheetToolkit::get_ui(GraphicCanvas_PBC* canvas) {
    set_description(&xsheet_description);
    if (shared_tool_bar == nullptr) {
        // Serves every exposure-sheet window for the rest of the run.
        shared_tool_bar = new KRVToolBar(nullptr, &xsheet_description, nullptr);
    }
    QToolBar* bar = shared_tool_bar->create_ui(canvas);
    bar->setIconSize(QSize(16, 16));
    set_toolkitui(shared_tool_bar);
    return bar;
}

GraphicTool* XSheetToolkit::get_tool(int type) {
    if (type == 2) {
        return new XSheetPointerTool(this);
    }
    if (type == 3) {
        return new XSheetScribbleTool(this);
    }
    return BasicToolkit::get_tool(type);
}

void XSheetToolkit::execute_command(int command) {
    BasicToolkit::execute_command(command);
}

bool XSheetToolkit::handle_keydown(const KRVKeyEvent* event) {
    if (event != nullptr && (event->inq_key_code() == 60 || event->inq_key_code() == 61)) {
        // The event's canvas is preferred, the toolkit's own is the fallback. The key counts as
        // handled even when neither is an exposure-sheet canvas.
        auto* canvas = dynamic_cast<XSheetCanvas*>(event->inq_canvas());
        if (canvas == nullptr) {
            canvas = dynamic_cast<XSheetCanvas*>(inq_canvas());
        }
        XSheetClipboard::delete_selection(canvas != nullptr ? canvas->inq_display_xsheet()
                                                            : nullptr);
        return true;
    }
    return BasicToolkit::handle_keydown(event);
}
