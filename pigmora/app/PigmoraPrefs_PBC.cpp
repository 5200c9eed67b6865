/*
 * Keeps the preference values beside a copy of their stored state and tells from the difference
 * whether a save is needed. Construction and writing both finish by bringing that copy up to the
 * current values. Between them, the *_changed handlers alter only the current value, and those
 * whose effect is visible in open windows also notify the observer. Reading chooses among several
 * field layouts by the stream's version, while writing uses the newest layout only.
 */
#include "pigmora/app/PigmoraPrefs_PBC.h"

#include <algorithm>

#include "pigmora/app/PigmoraPrefsObserver.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/panelkit/KRVApp_PBC.h"

namespace {

std::unique_ptr<PegDisplayPrefs> default_peg_prefs() {
    auto peg = std::make_unique<PegDisplayPrefs>();
    peg->set_use_peg_letters(true);
    peg->set_unit(KRVDefaults::inq_default("PeggingUnitType", 1));
    return peg;
}

}  // namespace

PigmoraPrefs_PBC::PigmoraPrefs_PBC() {
    init_with_default_values();
}

// The name plays no part here; the object gets the same defaults as an unnamed one.
PigmoraPrefs_PBC::PigmoraPrefs_PBC(const char*) {
    init_with_default_values();
}

PigmoraPrefs_PBC::PigmoraPrefs_PBC(KRVIStream& is) : KRVPrefs(is) {
    // Each branch must read its fields in the order they were written, since one misplaced read
    // shifts all later ones. Version 131, for example, gives names, shortcuts, rows, columns and
    // auto-save, then the pegging display; the toolkit flag, background and trace flag keep their
    // member defaults.
    const int version = is.inq_version();
    int ignored = 0;
    if (version < names_since) {
        is >> m_auto_save >> ignored;
        // Versions 70 to 85 carry one more integer. It is consumed though unused, so that whatever
        // follows in the stream is read from the right place.
        if (version >= 70) {
            is >> ignored;
        }
    } else if (version < columns_since) {
        is >> m_names >> m_shortcuts >> m_rows >> m_auto_save >> ignored >> ignored;
    } else {
        is >> m_names >> m_shortcuts >> m_rows >> m_columns;
        if (version >= background_since) {
            is >> m_fix_toolkit;
        }
        is >> m_auto_save;
        if (version >= background_since) {
            m_background = KRVColour(is);
        }
    }
    if (version >= peg_since) {
        m_peg = std::make_unique<PegDisplayPrefs>(is);
    } else {
        // m_peg must exist on this path too, because take_values_as_stored dereferences it.
        m_peg = std::make_unique<PegDisplayPrefs>();
    }
    if (version >= trace_since) {
        is >> m_trace;
    }
    // Nothing checked these when they were written; the palette windows
    // need them in range.
    m_rows = std::clamp(m_rows, min_rows_text, max_rows_text);
    m_columns = std::clamp(m_columns, min_columns, max_columns);
    // Runs after the clamping, so a corrected value counts as stored: 60 columns in the stream
    // become 50 in both copies and do not by themselves call for a save.
    take_values_as_stored();
}

PigmoraPrefs_PBC::~PigmoraPrefs_PBC() = default;

void PigmoraPrefs_PBC::init_with_default_values() {
    m_names = true;
    m_shortcuts = false;
    m_rows = 1;
    m_columns = 5;
    m_auto_save = true;
    m_fix_toolkit = false;
    m_trace = false;
    m_background = KRVColour(0.833);
    m_peg = default_peg_prefs();
    take_values_as_stored();
}

void PigmoraPrefs_PBC::take_values_as_stored() {
    m_saved_names = m_names;
    m_saved_shortcuts = m_shortcuts;
    m_saved_rows = m_rows;
    m_saved_columns = m_columns;
    m_saved_auto_save = m_auto_save;
    m_saved_background = m_background;
    m_saved_fix_toolkit = m_fix_toolkit;
    m_saved_trace = m_trace;
    // A separate object is needed because the pegging handlers change *m_peg in place; a shared
    // one would compare equal after every edit.
    m_saved_peg = std::make_unique<PegDisplayPrefs>(*m_peg);
    m_shotboxes_changed = false;
}

void PigmoraPrefs_PBC::storer(KRVOStream& os) {
    KRVPrefs::storer(os);
    // This order must match the newest branch of the reading constructor. A new field needs a
    // change on both sides and a version test for older streams.
    os << (m_names ? 1 : 0) << (m_shortcuts ? 1 : 0) << m_rows << m_columns
       << (m_fix_toolkit ? 1 : 0) << (m_auto_save ? 1 : 0);
    // Written without a class header because the reading constructor builds both objects straight
    // from the stream.
    os.insert_without_class_hdr(&m_background);
    os.insert_without_class_hdr(m_peg.get());
    os << (m_trace ? 1 : 0);
    // A stored window layout stays unsaved until the panel says otherwise.
    const bool shotboxes = m_shotboxes_changed;
    take_values_as_stored();
    m_shotboxes_changed = shotboxes;
}

bool PigmoraPrefs_PBC::requires_save() const {
    // Values are compared, not edits counted: columns going from 5 to 6 and back to 5 need no
    // save. The pegging displays are compared by content, not by pointer.
    return m_names != m_saved_names || m_shortcuts != m_saved_shortcuts || m_rows != m_saved_rows ||
           m_columns != m_saved_columns || m_auto_save != m_saved_auto_save ||
           !(*m_peg == *m_saved_peg) || !(m_background == m_saved_background) ||
           m_fix_toolkit != m_saved_fix_toolkit || m_trace != m_saved_trace ||
           m_shotboxes_changed || KRVPrefs::requires_save();
}

void PigmoraPrefs_PBC::update_ui() {
    propogate_state();
}

char PigmoraPrefs_PBC::inq_current_display_option() const {
    // Names and shortcuts both on give 3; the defaults, names only, give 1.
    return static_cast<char>((m_names ? 1 : 0) | (m_shortcuts ? 2 : 0));
}

PigmoraPrefsObserver* PigmoraPrefs_PBC::observer() {
    // Gives null when there is no application object or when it does not implement the observer,
    // so callers test the result and the preferences work without either.
    return dynamic_cast<PigmoraPrefsObserver*>(KRVApp_PBC::the_krv_app);
}

void PigmoraPrefs_PBC::default_rows_text_changed(int rows) {
    if (rows < min_rows_text || rows > max_rows_text) {
        return;
    }
    m_rows = rows;
    if (PigmoraPrefsObserver* o = observer()) {
        o->default_rows_text_changed(rows);
    }
}

void PigmoraPrefs_PBC::palette_names_option_changed(bool on) {
    // Set before notifying, because the option sent is built from both flags: turning names off
    // while shortcuts are on sends 2.
    m_names = on;
    if (PigmoraPrefsObserver* o = observer()) {
        o->current_display_option_changed(inq_current_display_option());
    }
}

void PigmoraPrefs_PBC::palette_shortcuts_option_changed(bool on) {
    m_shortcuts = on;
    if (PigmoraPrefsObserver* o = observer()) {
        o->current_display_option_changed(inq_current_display_option());
    }
}

void PigmoraPrefs_PBC::num_columns_changed(int columns) {
    // An accepted count is only recorded, with no observer call, as the panel offers it as the
    // default for new palettes.
    if (columns >= min_columns && columns <= max_columns) {
        m_columns = columns;
    }
}

void PigmoraPrefs_PBC::file_auto_save_changed(bool on) {
    m_auto_save = on;
}

void PigmoraPrefs_PBC::use_peg_letters_changed(bool on) {
    m_peg->set_use_peg_letters(on);
}

void PigmoraPrefs_PBC::peg_units_changed(KRVUnitType unit) {
    m_peg->set_unit(unit);
}

void PigmoraPrefs_PBC::drawing_window_background_changed(const KRVColour& colour) {
    m_background = colour;
    if (PigmoraPrefsObserver* o = observer()) {
        o->drawing_window_background_changed(colour);
    }
}

void PigmoraPrefs_PBC::fix_toolkit_toggled(bool fixed) {
    m_fix_toolkit = fixed;
    if (PigmoraPrefsObserver* o = observer()) {
        o->toolkit_mode_changed(fixed);
    }
}

void PigmoraPrefs_PBC::window_shotboxes_changed(bool changed) {
    m_shotboxes_changed = changed;
}
