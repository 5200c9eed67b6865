#pragma once
// RatioPanelDialog: the "Ratio Panel" dialog (template 314) of the ratio
// panel: ratio and lock-value fields for X, Y and Z, the lock frame, the
// list of candidate source tracks by header path, the units choice and the
// buttons Apply, Revert, Cancel and OK. Controls carry their ids in the form
// (KRVForm), so scripts and tests reach them as the user would.
//
// The dialog only shows and reads controls; the panel (RatioPanel) decides
// what the buttons do.

#include <QDialog>

class KRVForm;
class RatioPanel;

class RatioPanelDialog : public QDialog {
  public:
    static constexpr int id_units = 3211;
    static constexpr int id_ratio_x = 3216;
    static constexpr int id_ratio_y = 3222;
    static constexpr int id_ratio_z = 3219;
    static constexpr int id_lock_x = 3225;
    static constexpr int id_lock_y = 3230;
    static constexpr int id_lock_z = 3228;
    static constexpr int id_lock_frame = 3232;
    static constexpr int id_source_list = 3246;
    static constexpr int id_apply = 12321;
    static constexpr int id_revert = 4;
    static constexpr int id_cancel = 2;
    static constexpr int id_ok = 1;

    // Builds the controls (all empty) for panel, which must outlive the
    // dialog. No parent window: the dialog is modal on its own.
    explicit RatioPanelDialog(RatioPanel* panel);
    ~RatioPanelDialog() override;

    KRVForm* inq_form() const { return m_form; }
    RatioPanel* inq_panel() const { return m_panel; }

  private:
    RatioPanel* m_panel;
    KRVForm* m_form;
};
