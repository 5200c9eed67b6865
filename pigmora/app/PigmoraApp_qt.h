#pragma once
// PigmoraApp: Pigmora's application object on screen. The launcher makes
// one after the QApplication and runs it; File > Exit and the main frame's
// close box quit through about_to_terminate.

#include <memory>

#include "pigmora/app/PigmoraApp_PBC.h"

class PigmoraPrefsDialog;

class PigmoraApp : public PigmoraApp_PBC {
  public:
    PigmoraApp();
    PigmoraApp(int argc, char** argv);
    ~PigmoraApp() override;

    // Takes the preferences panel down before the preferences go.
    void terminated() override;
    // The preferences panel (made at start-up), or null.
    PigmoraPrefsDialog* inq_prefs_dialog() const { return m_prefs_dialog.get(); }
    // The painting background's lock to the window (Lock To Window's tick).
    void set_toggle_lock_bak_title(bool locked) override { m_lock_bak_title = locked; }

  protected:
    // The base's wiring, then the preferences panel.
    void finish_construction() override;

  private:
    void drop_prefs_dialog();

    bool m_lock_bak_title = false;
    std::unique_ptr<PigmoraPrefsDialog> m_prefs_dialog;
};
