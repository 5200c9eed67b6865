#pragma once
// PigmoraPrefs_PBC: the values of Pigmora's preferences, with their
// defaults, the stream form and the handlers the preferences panel calls.
//
// Every value the user can change is kept twice, as it is and as it was
// last read or written; requires_save compares the two (and is also true
// while a stored window layout has not been saved).
//
// Stream form after the KRVPrefs part (the reader branches on the system
// version the stream's header records): palette names, palette shortcuts
// (ints 1/0), rows text, columns (ints), fixed toolkit, file auto-save (ints
// 1/0), the background colour and the pegging display (embedded objects),
// trace adds region (int 1/0). Older streams hold fewer fields; see the
// reading constructor.
//
// Rows text and columns read from a stream are brought into 1-9 and 1-50,
// so a damaged file cannot hand the palette windows a layout they cannot
// draw. A stream in its error state leaves the defaults for what it could
// not give.

#include <memory>

#include "platform/krvlib/KRVColour.h"
#include "platform/panelkit/KRVPrefs.h"
#include "platform/pgfvui/PegDisplayPrefs.h"

class PigmoraPrefsObserver;

class PigmoraPrefs_PBC : public KRVPrefs {
  public:
    static constexpr int min_rows_text = 1;
    static constexpr int max_rows_text = 9;
    static constexpr int min_columns = 1;
    static constexpr int max_columns = 50;
    // The first system versions whose streams hold each later field.
    static constexpr int names_since = 86;
    static constexpr int peg_since = 123;
    static constexpr int columns_since = 130;
    static constexpr int background_since = 134;
    static constexpr int trace_since = 135;

    PigmoraPrefs_PBC();
    explicit PigmoraPrefs_PBC(const char* name);
    explicit PigmoraPrefs_PBC(KRVIStream& is);
    ~PigmoraPrefs_PBC() override;

    void storer(KRVOStream& os) override;
    bool requires_save() const override;
    // Shows the current values in the panel (propogate_state).
    void update_ui();

    bool inq_palette_names_on() const { return m_names; }
    bool inq_palette_shortcuts_on() const { return m_shortcuts; }
    int inq_default_rows_text() const { return m_rows; }
    virtual int inq_num_columns() const { return m_columns; }
    bool inq_file_auto_save() const { return m_auto_save; }
    PegDisplayPrefs* inq_peg_prefs() { return m_peg.get(); }
    const PegDisplayPrefs* inq_peg_prefs() const { return m_peg.get(); }
    const KRVColour& inq_drawing_window_background() const { return m_background; }
    bool inq_fix_toolkit() const { return m_fix_toolkit; }
    bool inq_trace_adds_region() const { return m_trace; }
    void set_trace_adds_region(bool on) { m_trace = on; }
    // Bit 0 palette names on, bit 1 palette shortcuts on.
    char inq_current_display_option() const;

    // The panel's handlers. Rows outside 1-9 and columns outside 1-50 are
    // ignored (nobody is told).
    virtual void default_rows_text_changed(int rows);
    virtual void palette_names_option_changed(bool on);
    virtual void palette_shortcuts_option_changed(bool on);
    virtual void num_columns_changed(int columns);
    virtual void file_auto_save_changed(bool on);
    virtual void use_peg_letters_changed(bool on);
    virtual void peg_units_changed(KRVUnitType unit);
    virtual void drawing_window_background_changed(const KRVColour& colour);
    virtual void fix_toolkit_toggled(bool fixed);
    virtual void window_shotboxes_changed(bool changed);

  private:
    void init_with_default_values();
    void take_values_as_stored();
    static PigmoraPrefsObserver* observer();

    bool m_names = true;
    bool m_shortcuts = false;
    int m_rows = 1;
    int m_columns = 5;
    bool m_auto_save = true;
    std::unique_ptr<PegDisplayPrefs> m_peg;
    KRVColour m_background{0.833};
    bool m_fix_toolkit = false;
    bool m_trace = false;
    bool m_shotboxes_changed = false;

    bool m_saved_names = true;
    bool m_saved_shortcuts = false;
    int m_saved_rows = 1;
    int m_saved_columns = 5;
    bool m_saved_auto_save = true;
    std::unique_ptr<PegDisplayPrefs> m_saved_peg;
    KRVColour m_saved_background{0.833};
    bool m_saved_fix_toolkit = false;
    bool m_saved_trace = false;
};
