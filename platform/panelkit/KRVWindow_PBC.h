#pragma once
// KRVWindow_PBC: the portable part of every window of the suite: its title,
// message field, frame, visibility, iconized and document-edited states,
// main-window notices, command and key handling, and the layout name under
// which window layouts store it.
//
// A window without an on-screen frame (a print window, a window in a test
// without a display) keeps all of this as state. The windowing part (KRVWindow)
// puts the same state on its frame and reads back what the user changed.
//
// Frames are rectangles with y growing upward: for a child of the main
// frame, in the main frame's client area with (0, 0) at its bottom-left
// corner; for a top-level window, on the screen with (0, 0) at the screen's
// bottom-left corner. An empty rectangle asks for the framework's default
// placement.
//
// Every live window is listed (inq_windows) in the order of construction.
// User-interface thread only.

#include <vector>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"

class KRVKeyEvent;
class Toolkit_PBC;

class KRVWindow_PBC : public KRVObject {
  public:
    KRVWindow_PBC();
    KRVWindow_PBC(const KRVWindow_PBC&) = delete;
    KRVWindow_PBC& operator=(const KRVWindow_PBC&) = delete;
    // Leaves the window list, the layout manager and the automatic updater.
    ~KRVWindow_PBC() override;

    // Title.
    virtual void set_title(const KRVString& title);
    void set_win_title(const KRVString& title) { set_title(title); }
    virtual KRVString inq_title() const { return m_title; }

    // The message field (a line of text at the foot of the window).
    virtual void set_message(const KRVString& message);
    virtual KRVString inq_message() const { return m_message; }

    // Visibility. order_to_front shows the window above the others;
    // make_key_and_order_to_front also makes it the window that gets the
    // keys (and the main window); order_out hides it.
    virtual void order_to_front();
    virtual void make_key_and_order_to_front();
    virtual void order_out();
    virtual bool inq_is_visible() const { return m_visible; }

    virtual void iconize();
    virtual void deiconize();
    virtual bool inq_is_iconized() const { return m_iconized; }

    // Frame (see above). display asks for the window to be redrawn at once.
    virtual KRVRectangle inq_frame() const { return m_frame; }
    virtual void set_frame_and_display(const KRVRectangle& frame, bool display);

    // The unsaved-changes mark shown in the title.
    virtual void set_document_edited(bool edited);
    virtual bool inq_document_edited() const { return m_edited; }

    // Main-window notices: the framework calls became_main when the window
    // becomes the one the user works in and resigned_main when another takes
    // its place (resigned_active follows resigned_main). Subclasses that
    // override them call the base.
    virtual void became_main();
    virtual void resigned_main();
    virtual void resigned_active();
    bool inq_is_main() const { return m_main; }
    // The main window, or null.
    static KRVWindow_PBC* inq_main_window();

    // The user asked to close the window (its close box). The base hides the
    // window; windows that really close override it.
    virtual void close_requested();
    // Asked before a window is closed for good; false keeps it.
    virtual bool about_to_close();

    // A command id that the command table gives no tag (Cut, Copy, Paste,
    // Delete, Print), sent to the main window. True when handled.
    virtual bool handle_command(int command_id);
    // Keys not taken by the window's canvas. True when handled.
    virtual bool key_down(KRVKeyEvent* event);
    virtual bool key_up(KRVKeyEvent* event);

    // Cursors: change_cursor shows the cursor the window's current tool
    // wants (nothing here); set_crosshair_cursor switches the crosshair on or
    // off over the tool's own cursor.
    virtual void change_cursor();
    virtual void set_crosshair_cursor(bool on) { m_crosshair = on; }
    bool inq_crosshair_cursor() const { return m_crosshair; }

    // The toolkit of a window that has one; null here.
    virtual Toolkit_PBC* inq_toolkit() const { return nullptr; }

    // The name under which window layouts store the window; empty for a
    // window that layouts leave alone.
    virtual KRVString inq_layout_name() const { return m_layout_name; }
    void set_layout_name(const KRVString& name) { m_layout_name = name; }
    // Puts the window under the window-layout manager's care (by its layout
    // name).
    void register_with_layout_manager();

    // Every live window, oldest first.
    static const std::vector<KRVWindow_PBC*>& inq_windows();

  protected:
    // For the windowing part: records state that the user changed on the frame.
    void note_visible(bool visible) { m_visible = visible; }
    void note_iconized(bool iconized) { m_iconized = iconized; }
    void note_frame(const KRVRectangle& frame) { m_frame = frame; }

  private:
    KRVString m_title;
    KRVString m_message;
    KRVString m_layout_name;
    KRVRectangle m_frame;
    bool m_visible = false;
    bool m_iconized = false;
    bool m_edited = false;
    bool m_main = false;
    bool m_crosshair = false;
};
