#pragma once
// OrvaneApp: Orvane's application object on screen. InitInstance runs the
// start-up in its fixed order: names, main frame and menus, command table,
// automatic updates, plug-ins, node families and the user-interface
// initialisers, the start-up hooks (OrvaneInitController), accelerators,
// colour management (app_did_init) and the main frame's stored place.
//
// The Edit menu's Undo and Redo items follow the current scene's undo
// history on every idle pass (update): "Undo <label>" while a step can be
// undone; once a labelled step was shown and is gone, a greyed plain
// "Undo". Until a first labelled step the items keep the menu's own text
// and state. The same for Redo.
//
// Page Setup (tag 124) asks the page set-up question; a confirmed page
// goes to set_print_page_size (height, width). Quitting asks about unsaved
// scenes, closes every scene and leaves the event loop with code 0.

#include <memory>

#include "app/OrvaneApp_PBC.h"

class OrvaneApp : public OrvaneApp_PBC {
  public:
    OrvaneApp();
    ~OrvaneApp() override;

    int InitInstance() override;
    void menu_command(int tag) override;
    void update() override;
    void quit_app() override;
    // The Preferences dialog: made on the first call (OrvanePrefsDialog),
    // then shown and brought to the front.
    void orderfront_colour_prefs_panel() override;
    KRVRectangle inq_main_frame_place() const override;
    void move_main_frame(const KRVRectangle& place) override;
    Vector2 inq_client_area_size() const override;

    // The label last written into the Undo (Redo) item; null while the
    // item shows its plain text.
    const KRVString* inq_undo_label() const { return m_undo_label.get(); }
    const KRVString* inq_redo_label() const { return m_redo_label.get(); }

  protected:
    void clear_keyboard_focus() override;

  private:
    void update_item(int command_id, bool available, const KRVString& label,
                     std::unique_ptr<KRVString>& cache, const char* plain);

    std::unique_ptr<KRVString> m_undo_label;
    std::unique_ptr<KRVString> m_redo_label;
};
