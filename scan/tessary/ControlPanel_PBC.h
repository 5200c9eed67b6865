#pragma once
// ControlPanel_PBC: the portable part of the "Image Control Panel": it reads
// the splice image and decides what the panel shows: the size of the
// composed image in the unit of the preferences and the memory it needs,
// and for the selected section its place in the list, its orientation, its
// offset from the registration section, and whether it is the registration
// section or locked. Its buttons turn, reorder, nudge, lock and register the
// selected section and choose the background pegging.
//
// The orientation new sections come in with is remembered between runs; so
// that a file never arrives turned without the user seeing why, the
// orientation buttons are shown whenever a splice window is open, with a
// line saying how new sections come in. With nothing selected they set
// that orientation alone (back to upright, say) before a section is added.
//
// The panel keeps the values of its controls (by control id) and remembers
// what it last showed, so that update rewrites only what changed; the
// windowed part (ControlPanel) shows the values in its dialog and sends the
// button events.

#include <cstdint>
#include <map>

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVWindow_qt.h"

class ControlPanel_PBC : public KRVWindow {
  public:
    // Control ids of the dialog.
    enum Control {
        id_width = 1045,
        id_height = 1046,
        id_width_unit = 1038,
        id_height_unit = 1039,
        id_memory = 1042,
        id_section_group = 1051,
        id_message = 1044,
        id_orientation_group = 1053,
        id_orientation_0 = 1027,
        id_orientation_2 = 1028,
        id_orientation_3 = 1029,
        id_orientation_1 = 1030,
        id_new_sections = 1090,
        id_ordering_group = 1052,
        id_order_up = 1031,
        id_order_down = 1032,
        id_ordering = 1043,
        id_position_group = 1050,
        id_move_up = 1047,
        id_move_left = 1012,
        id_move_right = 1013,
        id_move_down = 1014,
        id_registration = 1009,
        id_x_label = 1048,
        id_y_label = 1049,
        id_x = 1033,
        id_y = 1034,
        id_x_unit = 1040,
        id_y_unit = 1041,
        id_lock = 1010,
        id_pegging_label = 1074,
        id_pegging = 1073,
    };

    ControlPanel_PBC();
    ~ControlPanel_PBC() override;

    // Brings the values up to date with the splice image (see
    // docs/tessary.md) and, when any changed, the dialog.
    void update() override;

    // The values: texts of text and number fields, box states, enabled and
    // shown states, the chosen orientation button (0 none).
    KRVString inq_text(int id) const;
    bool inq_check(int id) const;
    bool inq_enabled(int id) const;
    bool inq_shown(int id) const;
    int inq_orientation_button() const { return m_orientation_button; }
    // 0 nothing selected, 1 a section selected.
    int inq_selection_mode() const { return m_mode; }

    // Button events.
    void orientation_clicked(int id);
    void order_clicked(int id);
    void position_clicked(int id);
    void registration_clicked();
    void lock_clicked(bool on);
    void pegging_chosen(int index);

    // "%d bytes, " / "%dKb " / "%.1fMb " of the size, then the estimate for
    // a tiled file (4/3 of it) in the same way, in brackets with " tiled";
    // empty for 0.
    static KRVString memory_text(std::int64_t bytes);
    // "Top", "%d from top" or "Bottom" for the section at index (0 the
    // bottom) of count.
    static KRVString ordering_text(int count, int index);
    // The button of an orientation, and the orientation of a button (-1
    // for another id).
    static int button_for_orientation(int orientation);
    static int orientation_for_button(int id);
    // How new sections come in with an orientation: "New sections come in
    // upright (pegs at the bottom)", "... upside down (pegs at the top)", ...
    static KRVString new_sections_text(int orientation);

  protected:
    // Shows the values in the dialog; nothing here.
    virtual void refresh_dialog();
    void set_text(int id, const KRVString& text) { m_texts[id] = text; }

  private:
    void set_mode(int mode);
    void show_orientation_group(bool window_open);
    void show_size();
    void show_position();
    KRVString length_text(double pixels) const;

    int m_mode = -1;
    double m_resolution = 0;
    int m_width = -1;
    int m_height = -1;
    std::int64_t m_memory = 0;
    bool m_has_selected = false;
    int m_count = -1;
    int m_index = -1;
    double m_offset_x = 0;
    double m_offset_y = 0;
    int m_orientation = -1;
    int m_new_orientation = -1;
    int m_window_open = -1;
    int m_registration_state = -1;
    int m_unit = -1;
    int m_orientation_button = 0;
    std::map<int, KRVString> m_texts;
    std::map<int, bool> m_checks;
    std::map<int, bool> m_enabled;
    std::map<int, bool> m_shown;
};
