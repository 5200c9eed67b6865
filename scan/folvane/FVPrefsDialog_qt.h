#pragma once
// FVPrefsDialog: the modeless "Preferences" dialog of Folvane: peg letters,
// pegging unit, auto-save, and the image threshold (a slider with its
// value, and Reset Default). Every change takes effect at once; "Save"
// writes the preferences and is enabled exactly while something differs
// from what was last saved. The slider follows every value change, from
// the mouse, the keys or a click beside the thumb alike.

#include <QDialog>

class FVPrefs;
class KRVApp_PBC;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

class FVPrefsDialog : public QDialog {
  public:
    // prefs and app (for saving; may be null) must outlive the dialog.
    FVPrefsDialog(FVPrefs& prefs, KRVApp_PBC* app, QWidget* parent = nullptr);
    ~FVPrefsDialog() override;

    // Fills the controls from the preferences.
    void propogate_state();
    void update_save_button();

    QSlider* inq_slider() const { return m_slider; }
    QLabel* inq_threshold_field() const { return m_value; }
    QPushButton* inq_save_button() const { return m_save; }
    QPushButton* inq_reset_button() const { return m_reset; }
    QCheckBox* inq_peg_letters() const { return m_letters; }
    QCheckBox* inq_auto_save() const { return m_auto_save; }
    QComboBox* inq_units() const { return m_units; }

  private:
    FVPrefs& m_prefs;
    KRVApp_PBC* m_app;
    bool m_filling = false;
    QCheckBox* m_letters;
    QComboBox* m_units;
    QCheckBox* m_auto_save;
    QSlider* m_slider;
    QLabel* m_value;
    QPushButton* m_reset;
    QPushButton* m_save;
    QPushButton* m_dismiss;
};
