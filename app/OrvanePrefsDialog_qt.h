#pragma once
// OrvanePrefsDialog: Orvane's "Preferences" dialog (template 343), one
// modeless dialog over the main frame, made on the first request and kept;
// closing it (its close box, Escape or OK) only hides it. Its values come
// from the global colour preferences once, when it is made.
//
// - "Color Preferences": eleven colour wells. Any colour the user picks in
//   a well applies every well: set_colour for 0, 1, 3, 6, 2, 4, 5, 7, 8 in
//   that order, then the selected-column and selected-frame colours.
// - "Window Layouts": radio buttons "def" (slot -1) and "1" to "9";
//   "Store" records the current scene's windows in the chosen slot,
//   "Apply" recalls it.
// - "XSheet": "Auto Column Order" switches the preference.
// - "Save" writes the preferences; "OK" hides the dialog.

#include <QDialog>

class KRVForm;

class OrvanePrefsDialog : public QDialog {
  public:
    // Control ids. The wells in the order the dialog shows them.
    enum {
        id_ok = 1,
        id_transform_well = 1001,
        id_matte_well,
        id_filter_well,
        id_output_well,
        id_camera_well,
        id_image_sources_well,
        id_pigmora_well,
        id_miscellaneous_well,
        id_selected_columns_well,
        id_selected_frames_well,
        id_trimmed_regions_well,
        id_layout_def = 1020,  // then "1" to "9" as 1021 to 1029
        id_store = 1030,
        id_apply = 1031,
        id_auto_column_order = 1032,
        id_save = 1033
    };
    static constexpr int template_id = 343;

    // The dialog, made (over the application's main frame) when make is
    // true and there is none; null otherwise. A dialog that went with its
    // main frame (a test's application) is made again.
    static OrvanePrefsDialog* inq_prefs_dialog(bool make);

    KRVForm* inq_form() const { return m_form; }

    // What a colour picked in any well does (the wells' message): every
    // well's colour goes to the preferences.
    void apply_colours();
    // The chosen layout slot: -1 for "def", else 1 to 9.
    int inq_layout_slot() const;
    void store_layout();
    void apply_layout();
    void auto_column_order_clicked();
    void save_prefs();

  private:
    explicit OrvanePrefsDialog(QWidget* parent);

    KRVForm* m_form;
};
