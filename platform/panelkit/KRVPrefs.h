#pragma once
// KRVPrefs: the base of a program's preferences object, the one persistent
// record of the user's choices that the application keeps
// (KRVApp_PBC::set_preferences) and writes with save_preferences.
//
// This part holds what every program shares: how often documents are
// checkpointed (minutes; 0 never) and the unit in which lengths are shown.
// Subclasses add their values after this part in the stream and say whether
// they changed since they were last read or written (requires_save). The
// panel, when the program has one, is a window handed over with
// set_panel_window; show_panel brings it to the front.
//
// Stream form: checkpoint frequency (int), default unit (int).

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVUnitType.h"

class KRVWindow_PBC;

class KRVPrefs : public KRVObject {
  public:
    KRVPrefs();
    explicit KRVPrefs(KRVIStream& is);
    ~KRVPrefs() override;

    KRV_DECLARE_PERSISTENT(KRVPrefs)
    // Writes this part and takes the written values as the saved ones.
    void storer(KRVOStream& os) override;

    virtual int get_checkpoint_freq() const { return m_checkpoint_freq; }
    // Sets the unit and makes it the unit of the process's default unit
    // handler, so every value shown from now on uses it.
    virtual void change_default_unit(KRVUnitType unit);
    // Sets the unit without applying it.
    virtual void set_default_unit(KRVUnitType unit);
    KRVUnitType inq_default_unit() const { return m_default_unit; }
    void set_checkpoint_freq(int minutes) { m_checkpoint_freq = minutes < 0 ? 0 : minutes; }

    // Fills the panel from the values; nothing here.
    virtual void propogate_state();
    // True when a value differs from what was last read or written.
    virtual bool requires_save() const;
    bool inq_changed() const { return requires_save(); }

    // The panel window (not owned), shown by show_panel; may be null.
    void set_panel_window(KRVWindow_PBC* panel) { m_panel = panel; }
    KRVWindow_PBC* inq_panel_window() const { return m_panel; }
    // Brings the panel to the front; nothing without a panel.
    virtual void show_panel();

  private:
    int m_checkpoint_freq = 0;
    KRVUnitType m_default_unit = krv_unit_fields;
    int m_saved_checkpoint_freq = 0;
    KRVUnitType m_saved_default_unit = krv_unit_fields;
    KRVWindow_PBC* m_panel = nullptr;
};
