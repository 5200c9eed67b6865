#pragma once
// KRVCmdUI: the state of one menu item (and of its accelerator) as the
// application's update handler sees it.
//
// Before a menu opens, and on every idle pass, the framework hands each
// command id of the menu to KRVApp_PBC::update_command_ui. The handler
// changes what it wants; what it leaves alone keeps its present state. A
// disabled command does not run, from the menu or from its key.

#include "platform/krvlib/KRVString.h"

class KRVCmdUI {
  public:
    KRVCmdUI(int id, bool enabled, bool checked, const KRVString& text)
        : m_id(id), m_enabled(enabled), m_checked(checked), m_text(text) {}

    int inq_id() const { return m_id; }

    void enable(bool on) { m_enabled = on; }
    void set_check(bool on) { m_checked = on; }
    // Replaces the whole item text (mnemonic ampersands included).
    void set_text(const KRVString& text) {
        m_text = text;
        m_text_changed = true;
    }

    bool inq_enabled() const { return m_enabled; }
    bool inq_checked() const { return m_checked; }
    const KRVString& inq_text() const { return m_text; }
    bool inq_text_changed() const { return m_text_changed; }

  private:
    int m_id;
    bool m_enabled;
    bool m_checked;
    KRVString m_text;
    bool m_text_changed = false;
};
