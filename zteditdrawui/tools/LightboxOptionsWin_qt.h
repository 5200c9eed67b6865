#pragma once
// LightboxOptionsWin: the Trace Viewing window on screen. Its dialog (made
// on the first show, then kept; closing it only hides it) has one row per
// option: a check box (1000, 1002, 1004, 1006: "Override Ink", "Previous",
// "Next", "Erased") and a colour well beside it (1001, 1003, 1005, 1007).
// What the user ticks or picks goes to the window's set_option and
// set_colour; what the program sets shows in the controls at once.

#include <memory>

#include "zteditdrawui/tools/LightboxOptionsWin_PBC.h"

class KRVForm;

class LightboxOptionsWin : public LightboxOptionsWin_PBC {
  public:
    LightboxOptionsWin();
    ~LightboxOptionsWin() override;

    void show() override;
    bool inq_is_visible() const override;

    // The dialog, or null before the first show.
    KRVForm* inq_dialog() const { return m_dialog.get(); }
    static int check_id(LightboxOptionsType option) { return 1000 + 2 * option; }
    static int well_id(LightboxOptionsType option) { return 1001 + 2 * option; }

  protected:
    void set_ui_option(LightboxOptionsType option, bool on) override;
    void set_ui_colour(LightboxOptionsType option, const KRVColour& colour) override;

  private:
    void build_dialog();

    std::unique_ptr<KRVForm> m_dialog;
};
