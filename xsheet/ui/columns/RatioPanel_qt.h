#pragma once
// RatioPanel: the ratio panel on screen. It runs RatioPanelDialog modally
// through the program's dialog call (so tests script it), fills it from the
// ratio data and applies what the user typed: Apply and OK apply (each one
// step "Apply Ratio Values"), Revert shows the stored values again, Cancel
// ends without applying what was not applied yet.
//
// install() makes the numeric key inspector's "Ratio Panel" button run the
// panel; it is done when the library loads.

#include <memory>

#include "xsheet/ui/columns/RatioPanel_PBC.h"

class RatioPanelDialog;

class RatioPanel : public RatioPanel_PBC {
  public:
    // data must outlive the panel.
    explicit RatioPanel(RatioKeyCellData* data);
    ~RatioPanel() override;

    // Shows the dialog modally; ending with OK applies its values. True when
    // it ended with OK.
    virtual bool run();

    // Builds a panel on data, runs it and destroys it.
    static void run_on(RatioKeyCellData* data);
    // Registers run_on as the numeric key inspector's ratio panel.
    static void install();

    RatioPanelDialog* inq_dialog() const { return m_dialog.get(); }
    int inq_selected_source() const { return m_selected; }

    // The dialog logic, as the buttons and lists call it.
    void fill_source_list();
    void source_selected(int index);
    // The units choice: entry index stands for unit index + 1.
    void units_changed(int index);
    void apply_dialog_values();
    void revert();
    void refresh_dialog();

  private:
    std::unique_ptr<RatioPanelDialog> m_dialog;
    int m_selected = -1;
};
