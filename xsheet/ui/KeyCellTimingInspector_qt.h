#pragma once
// KeyCellTimingInspector: the "Timing" tab of selected keys on screen: page
// 308 with the interpolation buttons ("Blank", "Hold", "Inbetween"), the
// sample buttons ("1's" to "4's"), the preset list, the ease canvas and its
// "Ease", "Flip", "Copy" and "Paste" buttons.
//
// Two instances serve the whole run: one with an ease editor for keys that
// can interpolate, and a compact one (only "Blank" and "Hold" usable, no
// ease or sample controls) for other keys.

#include <memory>

#include "xsheet/ui/KeyCellTimingInspector_PBC.h"

class KRVForm;
class TimingEaseEditor;

class KeyCellTimingInspector : public KeyCellTimingInspector_PBC {
  public:
    static constexpr int id_blank = 3130;
    static constexpr int id_hold = 3131;
    static constexpr int id_inbetween = 3132;
    static constexpr int id_rate1 = 3133;  // to 3136 for "4's"
    static constexpr int id_ease = 3137;
    static constexpr int id_flip = 3138;
    static constexpr int id_copy = 3139;
    static constexpr int id_paste = 3140;
    static constexpr int id_canvas = 3151;
    static constexpr int id_presets = 3153;
    static constexpr int id_interp_group = 1041;
    static constexpr int id_samples_group = 1042;

    // The process's two inspectors, made on first use and never deleted.
    static KeyCellTimingInspector* inq_with_editor();
    static KeyCellTimingInspector* inq_compact();

    explicit KeyCellTimingInspector(bool with_editor);
    ~KeyCellTimingInspector() override;

    bool inq_compact_page() const { return m_compact; }
    // The page (needs a QApplication); made on the first request.
    QWidget* inq_property_page() override;
    KRVForm* inq_form();
    // Refills the page from the selection list.
    void update_when_selection_changed() override;

    // The page's radio indexes (-1 none) and the preset list's entries.
    int inq_interp_index() const { return m_interp_index; }
    int inq_sample_index() const { return m_sample_index; }
    static const std::vector<KRVString>& preset_names();
    // The preset list's choice: index 0 is a heading and does nothing;
    // the list then reads its heading again.
    void preset_chosen(int index);

  private:
    void build_page();

    bool m_compact;
    std::unique_ptr<TimingEaseEditor> m_editor;
    std::unique_ptr<KRVForm> m_page;
    int m_interp_index = -1;
    int m_sample_index = -1;
};
