/*
 * Assembles a scene's drawing window from a frame, a canvas and a toolkit, and passes display
 * state to the bar in the frame. The methods that write to the bar look it up through m_frame and
 * do nothing when there is none. update_bar copies the render preference and the editor's settings
 * in one pass, while the smaller methods set one control. Edit commands go the other way, from
 * command id to toolkit tag. Closing hides the window first and deletes it from a later event.
 */
#include "drawwindow/DrawingWindow_qt.h"

#include <QPointer>
#include <QTimer>

#include "app/OrvaneRenderPrefs.h"
#include "drawwindow/DWCanvas.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/DWToolkit.h"
#include "drawwindow/DrawingWindowBar_qt.h"
#include "drawwindow/DrawingWindowFrame_qt.h"
#include "platform/panelkit/KRVToolBar_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"

namespace {

// The toolkit tags of the edit commands.
constexpr int k_tag_cut = 14;
constexpr int k_tag_copy = 15;
constexpr int k_tag_paste = 16;
constexpr int k_tag_delete = 42;

}  // namespace

DrawingWindow::DrawingWindow(SwatchManager* owner) : DrawingWindow_PBC(owner) {
    m_frame = new DrawingWindowFrame(this);
    m_frame->Create(this, "Drawing Window", krv_ws_child | krv_ws_visible | krv_ws_overlappedwindow,
                    KRVRectangle());
    // The toolkit is built on the canvas's camera, so this has to run before inq_canvas is used
    // below.
    initialise_canvas();
    m_toolkit = std::make_unique<DWToolkit>(inq_canvas()->inq_camera());
    m_toolkit->set_window(this);
    m_toolkit->set_canvas(inq_canvas());
    set_toolkit(m_toolkit.get());
    m_toolkit->set_toolkitui(DrawingWindowFrame::inq_shared_tool_bar());
    m_toolkit->activate_default_tool();
    reset_view();
    update_bar();
}

DrawingWindow::~DrawingWindow() {
    // The base class was handed a raw pointer to the toolkit, so it has to let go before
    // m_toolkit.reset frees the object.
    set_toolkit(nullptr);
    if (m_toolkit) {
        m_toolkit->set_toolkitui(nullptr);
        m_toolkit->set_canvas(nullptr);
        m_toolkit.reset();
    }
    // The frame (with the view and the bar) goes with the window's frame
    // widget; the bar must not call back into a half-destroyed window.
    m_frame = nullptr;
}

// Gives null once the destructor has cleared m_frame, so callers test the result before using it.
DrawingWindowBar* DrawingWindow::inq_bar() const {
    return m_frame != nullptr ? m_frame->inq_bar() : nullptr;
}

void DrawingWindow::show_toolkit_bar(Toolkit_PBC* toolkit) {
    if (m_frame != nullptr) {
        m_frame->show_toolkit_bar(toolkit);
    }
}

void DrawingWindow::show_frame_in_bar() {
    if (DrawingWindowBar* bar = inq_bar()) {
        bar->set_int(DrawingWindowBar::frame_id, inq_trimmed_frame());
    }
}

void DrawingWindow::update_bar() {
    DrawingWindowBar* bar = inq_bar();
    if (bar == nullptr) {
        return;
    }
    // This comes from the global preferences, so it is shown even without an editor; the controls
    // below need one.
    bar->set_index(DrawingWindowBar::quality_id,
                   OrvaneRenderPrefs::inq_global_prefs()->inq_render_mode());
    if (DWSceneEditor* editor = inq_editor()) {
        bool crosshair = true;
        bool action_safe = false;
        bool title_safe = false;
        inq_overlay_flags(crosshair, action_safe, title_safe);
        bar->set_check(DrawingWindowBar::crosshair_id, crosshair);
        bar->set_check(DrawingWindowBar::action_safe_id, action_safe);
        bar->set_check(DrawingWindowBar::title_safe_id, title_safe);
        bar->set_index(DrawingWindowBar::borders_id, editor->inq_show_boxes());
        bar->set_index(DrawingWindowBar::tags_id, editor->inq_show_tags());
        bar->set_index(DrawingWindowBar::display_id, editor->inq_render_mode());
    }
}

void DrawingWindow::show_box_mode_in_bar(int mode) {
    if (DrawingWindowBar* bar = inq_bar()) {
        bar->set_index(DrawingWindowBar::borders_id, mode);
    }
}

void DrawingWindow::show_tag_mode_in_bar(int mode) {
    if (DrawingWindowBar* bar = inq_bar()) {
        bar->set_index(DrawingWindowBar::tags_id, mode);
    }
}

void DrawingWindow::show_view_node_name(const KRVString& name) {
    if (DrawingWindowBar* bar = inq_bar()) {
        bar->set_text(DrawingWindowBar::view_node_id, name);
    }
}

// Maps menu command ids to the toolkit's tags, for example 57635 (Cut) to 14. An edit command
// counts as handled whatever edit_command does, and other ids go to the base class.
bool DrawingWindow::handle_command(int command_id) {
    switch (command_id) {
        case k_cmd_cut:
            edit_command(k_tag_cut);
            return true;
        case k_cmd_copy:
            edit_command(k_tag_copy);
            return true;
        case k_cmd_paste:
            edit_command(k_tag_paste);
            return true;
        case k_cmd_delete:
            edit_command(k_tag_delete);
            return true;
        default:
            return DrawingWindow_PBC::handle_command(command_id);
    }
}

void DrawingWindow::close_requested() {
    order_out();
    // Destroyed once the close event is over: the frame is still on the
    // stack. A window destroyed before that (its scene closed) takes its
    // frame along, which cancels this.
    QPointer<DrawingWindowFrame> frame(m_frame);
    // The zero timer fires once control is back in the event loop. The QPointer is null by then if
    // the frame is gone, and it is tested first because this may be dangling too.
    QTimer::singleShot(0, [this, frame] {
        if (frame) {
            delete this;
        }
    });
}
