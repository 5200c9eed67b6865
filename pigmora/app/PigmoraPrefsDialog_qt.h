#pragma once
// PigmoraPrefsDialog: the modeless "Pigmora Preferences" panel. Each
// control hands its edit to the preferences at once; the Save button is
// enabled exactly while the preferences have unsaved changes, and saving
// writes the window layouts and the preferences. Store and Apply keep and
// bring back a window layout in the chosen slot ("def" or 1 to 9).

#include "platform/panelkit/KRVWindow_qt.h"

class KRVForm;
class PigmoraPrefs;
class QDialog;
class QWidget;

class PigmoraPrefsDialog : public KRVWindow {
  public:
    enum Control {
        id_save = 2050,
        id_columns = 2052,
        id_auto_save = 2053,
        id_first_slot = 2054,
        id_background = 2064,
        id_peg_letters = 2065,
        id_units = 2066,
        id_rows_text = 2067,
        id_names = 2068,
        id_shortcuts = 2069,
        id_store = 2070,
        id_apply = 2071,
    };

    // Made hidden; prefs must outlive the dialog.
    PigmoraPrefsDialog(PigmoraPrefs* prefs, QWidget* parent = nullptr);
    ~PigmoraPrefsDialog() override;

    KRVForm* inq_form() const { return m_form; }
    // Shows the values (propogate_state).
    void fill();
    void update_save_button();
    // The Save button's action: layouts and preferences written.
    void save();

  private:
    void store_layout();
    void apply_layout();

    PigmoraPrefs* m_prefs;
    QDialog* m_dialog;
    KRVForm* m_form;
    bool m_filling = false;
};
