#pragma once
// PigmoraApp: Pigmora's application object on screen. The launcher makes
// one after the QApplication and runs it; File > Exit and the main frame's
// close box quit through about_to_terminate.

#include "pigmora/app/PigmoraApp_PBC.h"

class PigmoraApp : public PigmoraApp_PBC {
  public:
    PigmoraApp();
    PigmoraApp(int argc, char** argv);
    ~PigmoraApp() override;

    void menu_command(int tag) override;
    // The painting background's lock to the window (Lock To Window's tick).
    void set_toggle_lock_bak_title(bool locked) { m_lock_bak = locked; }
    bool inq_lock_bak() const { return m_lock_bak; }

  private:
    bool m_lock_bak = false;
};
