/*
 * Connects the splice window's tool bar, mouse and keys to its canvas and image. Tools come from
 * get_tool and commands go to execute_command, both by the numbers in the entry table. Presses and
 * keys pass through the base class, with extra steps before or after it. Two flags carry state
 * between calls: m_suspended from a press to its release, and m_key_guard from key_down to the
 * next handle_keydown.
 */
#include "scan/tessary/SpliceToolkit_PBC.h"

#include "platform/krvlib/KRVReporting.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/GraphicTool.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/PanGTool.h"
#include "platform/panelkit/ZoomInGTool.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/SectionTool.h"
#include "scan/tessary/SpliceWindow_PBC.h"
#include "scan/tessary/TessaryApp_PBC.h"

namespace {

const ToolkitEntry k_entries[] = {
    {-1, 40030, ToolkitEntry::Command, nullptr},
    {-1, 40031, ToolkitEntry::Command, nullptr},
    {-1, 40030, ToolkitEntry::Command, nullptr},
    {-1, 40033, ToolkitEntry::Command, nullptr},
    {SpliceToolkit_PBC::tool_section, 40034, ToolkitEntry::Tool, "Select and move sections"},
    {SpliceToolkit_PBC::tool_pan, 40035, ToolkitEntry::Tool, "Pan"},
    {SpliceToolkit_PBC::command_clear_zoom, 40036, ToolkitEntry::Command, "Clear Zoom"},
    {SpliceToolkit_PBC::tool_zoom_in, 40037, ToolkitEntry::Tool, "Zoom In"},
    {SpliceToolkit_PBC::command_zoom_out, 40038, ToolkitEntry::Command, "Zoom Out"},
};

// The counts must agree with k_entries: 9 rows, of which 3 are of kind Tool. SpliceToolkit::get_ui
// loops up to the first count.
const ToolkitDescription k_description = {"IDR_SPLICETOOLKIT", 9, 3, k_entries};

}  // namespace

// The canvas is read from the window once, here, so the window must already have it when the
// toolkit is made.
SpliceToolkit_PBC::SpliceToolkit_PBC(SpliceWindow_PBC* window) : m_window(window) {
    set_window(window);
    if (window != nullptr) {
        set_canvas(window->get_canvas());
    }
    set_description(&k_description);
    set_default_tool(tool_section);
    set_middle_button_tool(tool_pan);
}

SpliceToolkit_PBC::~SpliceToolkit_PBC() = default;

const ToolkitDescription* SpliceToolkit_PBC::inq_splice_description() {
    return &k_description;
}

GraphicTool* SpliceToolkit_PBC::get_tool(int id) {
    switch (id) {
        case tool_section:
            return new SectionTool(this);
        case tool_zoom_in:
            return new ZoomInGTool(true, this);
        case tool_pan:
            return new PanGTool(this);
        default:
            KRV_REPORT_ERROR() << "Program error.\n";
            return new SectionTool(this);
    }
}

void SpliceToolkit_PBC::execute_command(int tag) {
    GraphicCanvas_PBC* canvas = inq_canvas();
    switch (tag) {
        case command_zoom_out:
            if (canvas != nullptr) {
                canvas->cmd_zoomout();
            }
            break;
        case command_clear_zoom:
            if (canvas != nullptr) {
                canvas->cmd_clearzoom();
            }
            break;
        default:
            KRV_REPORT_ERROR() << "Program error.\n";
            break;
    }
}

void SpliceToolkit_PBC::mouse_down(const KRVMouseEvent* event) {
    if (m_window != nullptr && m_window->inq_spliced() && event != nullptr) {
        const GraphicTool* tool = inq_current_tool();
        // There are two ways to pan: the pan tool is the current one, or the middle button borrows
        // it while another tool is current. The display is switched off before the base class sees
        // the press, so the drag already starts without compositions.
        const bool panning =
            (tool != nullptr && tool->inq_id() == PanGTool::kId) ||
            (event->inq_is_middle_button() && inq_middle_button_tool() == tool_pan &&
             inq_current_tool_id() != tool_pan);
        if (panning) {
            m_suspended = true;
            m_window->set_spliced(false);
        }
    }
    Toolkit_PBC::mouse_down(event);
}

void SpliceToolkit_PBC::mouse_up(const KRVMouseEvent* event) {
    // The base class finishes the drag first; only then is the composed display restored and
    // redrawn. m_suspended makes sure that only a display switched off by mouse_down is switched
    // on again.
    Toolkit_PBC::mouse_up(event);
    if (m_suspended) {
        m_suspended = false;
        if (m_window != nullptr) {
            m_window->set_spliced(true);
            if (GraphicCanvas_PBC* canvas = inq_canvas()) {
                canvas->need_redraw();
            }
        }
    }
    // The panels show what the release left.
    if (TessaryApp_PBC* app = TessaryApp_PBC::inq_tessary_app()) {
        app->update_panels();
    }
}

// Lets one key press act once. The guard is down while the base class runs, so a handle_keydown
// reached from there does its work; afterwards the guard is up, and the next handle_keydown call
// only lowers it and reports the key as handled.
bool SpliceToolkit_PBC::key_down(const KRVKeyEvent* event) {
    m_key_guard = false;
    const bool handled = Toolkit_PBC::key_down(event);
    m_key_guard = true;
    return handled;
}

bool SpliceToolkit_PBC::handle_keydown(const KRVKeyEvent* event) {
    if (m_key_guard) {
        m_key_guard = false;
        return true;
    }
    if (event == nullptr) {
        return false;
    }
    int direction = 0;
    switch (event->inq_key_code()) {
        case 20:
        case 34:
            direction = DisplaySpliceImage::move_left;
            break;
        case 21:
        case 36:
            direction = DisplaySpliceImage::move_right;
            break;
        case 22:
        case 35:
            direction = DisplaySpliceImage::move_up;
            break;
        case 23:
        case 37:
            direction = DisplaySpliceImage::move_down;
            break;
        case 60:
        case 61: {
            if (TessaryApp_PBC* app = TessaryApp_PBC::inq_tessary_app()) {
                app->delete_selected();
            } else if (m_window != nullptr && m_window->inq_splice_image() != nullptr) {
                m_window->inq_splice_image()->delete_command();
            }
            return true;
        }
        default:
            return Toolkit_PBC::handle_keydown(event);
    }
    // The application object is asked first, and the window's own image is used only when there is
    // none. The key counts as handled even if neither exists.
    const int step = (event->inq_modifiers() & 1) != 0 ? 5 : 1;
    if (TessaryApp_PBC* app = TessaryApp_PBC::inq_tessary_app()) {
        app->move_selected(direction, step);
    } else if (m_window != nullptr && m_window->inq_splice_image() != nullptr) {
        m_window->inq_splice_image()->move_selected(direction, step);
    }
    return true;
}
