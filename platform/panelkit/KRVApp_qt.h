#pragma once
// KRVApp: the application object on screen: the main frame with its MDI
// area, the menu bar built from the program's menu resource with one action
// per command id (its data the id, its "krv_tag" property the tag from the
// command table), the accelerators, the idle passes of the event loop, and
// the user-interface services, timer driver, colour panel and clipboard of a
// windowed program.
//
// The launcher makes a QApplication and the program's application object,
// then calls run(). run calls InitInstance (the program's start-up); a zero
// result ends the program with code 1; otherwise the main frame is shown,
// each command-line argument that is not a Qt option (QApplication takes
// those out) goes to open_file_from_workspace in order, and the event loop
// runs until quit_app ends it.
//
// initialize installs the windowed services unless others are already in
// place (a test's scripted services and manual timers stay). It needs a
// QApplication; without one it answers false and builds nothing.
//
// An idle pass runs when the event loop is about to wait after input, a
// timer or a window change; a test runs them with idle_pass.
//
// This header names no toolkit types beyond forward declarations, so
// portable program classes may derive from it.

#include <memory>

#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/KRVApp_PBC.h"

class KRVHelpWindow;
class KRVMainFrame;
class QAction;
class QMdiArea;
class QMenu;
class QWidget;

class KRVApp : public KRVApp_PBC {
  public:
    explicit KRVApp(bool flag = false);
    ~KRVApp() override;

    // The application object, when it is a KRVApp.
    static KRVApp* inq_app();

    // The program's start-up; answers 0 on failure. The base initialises the
    // menu registered under the program's name, if any, and answers 1.
    virtual int InitInstance();
    // Runs the program (see above) and answers the process exit code.
    int run();

    // Also names the QApplication and titles the main frame.
    void set_names(const char* name) override;
    bool initialize(const char* menu_resource) override;
    // Gives the main frame the accelerators registered under name. False
    // when there is no such table or no main frame.
    bool load_accelerators(const char* name);

    KRVMainFrame* inq_main_frame() const;
    QMdiArea* inq_mdi_area() const;
    // Makes w, a top-level tool window, one of the main frame's: the window
    // system keeps it above the main frame, and the program's keys (its
    // menus' and accelerators' shortcuts) work while w has the keyboard.
    // Call before each show; nothing while there is no main frame.
    //
    // The keys are lent to every window of the program as it is shown
    // anyway, once the main frame exists: any top-level window or tool
    // window (the Inspector, Help, a program's panels) that is not modal.
    // Dialogs, modal windows and popups keep their keys.
    void own_tool_window(QWidget* w);
    // The action of a command id (the menu item's, or the hidden one of an
    // accelerator without a menu item); null when the menu has none.
    QAction* inq_action(int command_id) const;
    // The top-level menu at index, or null.
    QMenu* inq_menu(int index) const;

    bool framework_command(int command_id) override;
    bool set_menu_item_text(int command_id, const KRVString& text) override;
    KRVString inq_menu_item_text(int command_id) const override;
    bool set_menu_item_enabled(int command_id, bool enabled) override;
    bool inq_menu_item_enabled(int command_id) const override;
    bool set_menu_item_checked(int command_id, bool checked) override;
    bool inq_menu_item_checked(int command_id) const override;
    bool append_menu_item(const std::vector<int>& popup_path, int command_id,
                          const KRVString& text) override;
    bool remove_menu_item(const std::vector<int>& popup_path, int position) override;
    void refresh_command_states() override;

    void set_auto_update(bool on) override;
    bool start_process(const KRVString& program, const std::vector<KRVString>& args) override;
    void request_exit(int code) override;
    bool pump_messages() override;

    // Hands each argument to open_file_from_workspace, in order (empty ones
    // skipped), as run does with the command line; answers how many were
    // opened.
    int open_command_line_files(const std::vector<KRVString>& arguments);

    // The page set-up question (KRVUIServices::run_page_setup), starting
    // from the printing service's paper and orientation. When confirmed,
    // the choice becomes the printing service's (a paper without a code
    // keeps its paper code) and setup holds it, with the page's width and
    // height in points; false, nothing changed, when cancelled (always
    // without a user interface).
    bool run_page_setup(KRVUIServices::PageSetup& setup);
    bool run_page_setup();

    // The window Help shows its pages in, once one was shown; else null.
    KRVHelpWindow* inq_help_window() const;

  protected:
    void command_table_changed() override;
    // In the program's own Help window (KRVHelpWindow).
    bool show_help_page(const KRVString& page_path, std::string* why) override;

  private:
    // Lends w, a top-level window other than the main frame, the shortcuts
    // of the program's menus and accelerators.
    void lend_keys(QWidget* w);
    QAction* append_action(QWidget* owner, int command_id, const KRVString& text,
                           const KRVString& prompt, bool enabled, bool checked);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
