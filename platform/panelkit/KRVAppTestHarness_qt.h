#pragma once
// KRVAppTestHarness: runs a panelkit application in a test, offscreen.
//
// Made before the application object, it makes sure a QApplication exists
// (on the offscreen platform unless QT_QPA_PLATFORM says otherwise), and
// installs scripted user-interface services (every modal question is
// answered from the test's script, never shown) and a manual timer driver
// (timers fire when the test moves the clock, without real waiting). Both
// go when the harness goes. It never runs an event loop of its own: the test
// drives idle passes, timers and pending events explicitly.
//
// The harness is for tests only; it is in the library so that every
// module's tests can use it.

#include <functional>
#include <memory>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"

class GraphicCanvasView;
class KRVApp;
class KRVForm;
class KRVScriptedUIServices;
class KRVWindow;
class ManualTimerDriver;
class QAction;
class QWidget;

class KRVAppTestHarness {
  public:
    KRVAppTestHarness();
    KRVAppTestHarness(const KRVAppTestHarness&) = delete;
    KRVAppTestHarness& operator=(const KRVAppTestHarness&) = delete;
    ~KRVAppTestHarness();

    KRVScriptedUIServices& ui();
    ManualTimerDriver& timers();

    // Answers the next dialog the program runs with KRVFormDialog::run: the
    // script gets the dialog's form (controls by id), may fill it in, and
    // answers true for OK, false for Cancel. The dialog is never shown. A
    // dialog without a queued script is cancelled and counted unanswered by
    // ui(); the page set-up is scripted with ui().queue_page_setup_answer.
    void queue_dialog_answer(std::function<bool(KRVForm& form)> script);

    // Runs the program's start-up (InitInstance) and shows the main frame,
    // as KRVApp::run does before its event loop. True when start-up
    // succeeded.
    bool start(KRVApp& app);

    // One idle pass of the application (with automatic updates on).
    void run_idle_pass();
    // Moves the clock on by seconds, firing the timers that fall due;
    // answers how many callbacks ran.
    int advance_time(double seconds);
    // Fires every running timer once; answers how many fired.
    int fire_timers();
    // Delivers the events waiting in the queue (posted events, deferred
    // deletions), without waiting for new ones.
    void process_events();

    // Triggers the action of a command id as choosing its menu item does.
    // False when there is no such action or it is disabled.
    bool choose_menu_item(int command_id);
    // Presses a key (portable text: "Ctrl+Z", "Del", "Alt+Return") in the
    // application's main frame, through the same path a real key takes, so
    // accelerators fire. False without a main frame or for an unknown key.
    bool press_key(const char* key);

    // --- Driving a canvas as a hand would ------------------------------------
    // Each call sends Qt's own mouse or wheel events to the view's viewport
    // (QCoreApplication::sendEvent), at the widget point showing the canvas
    // point, so they take the path real input takes: the view's input table,
    // click counts, the toolkit and its tools. Modifiers are the framework's
    // bits (1 Shift, 2 Meta, 4 Control, 8 Alt); buttons the framework's
    // (0 left, 1 middle, 2 right). A point may lie outside the view (a drag
    // held beyond its edge). Nothing happens without a view.
    void click(GraphicCanvasView* view, const Vector2& at, int modifiers = 0, int button = 0);
    // Press, release, the double-click press and its release at one point.
    void double_click(GraphicCanvasView* view, const Vector2& at, int modifiers = 0,
                      int button = 0);
    // Press at from, `moves` evenly spaced moves ending at to (at least
    // one), release at to.
    void drag(GraphicCanvasView* view, const Vector2& from, const Vector2& to, int modifiers = 0,
              int moves = 4, int button = 0);
    // The parts of a drag, for tests that act while the button is held.
    void press(GraphicCanvasView* view, const Vector2& at, int modifiers = 0, int button = 0);
    void move_to(GraphicCanvasView* view, const Vector2& at, int modifiers = 0);
    void release(GraphicCanvasView* view, const Vector2& at, int modifiers = 0);
    // Turns the wheel by notches (positive: away from the user) with the
    // pointer at a canvas point; horizontal for a sideways wheel.
    void wheel(GraphicCanvasView* view, const Vector2& at, double notches, int modifiers = 0,
               bool horizontal = false);

    // Saves a picture of the widget, or of the window's frame, as a PNG
    // file; false when there is nothing to grab or the file cannot be
    // written.
    static bool save_screenshot(QWidget* widget, const KRVString& path);
    static bool save_screenshot(KRVWindow* window, const KRVString& path);

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
