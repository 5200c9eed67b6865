#pragma once
// FileSavePanel: the modal panel that asks where to save, through the
// installed user-interface services.
//
// The chosen path always ends in ".<extension>" (added when the user left it
// out). The panel only answers a path: whether a file already there may be
// replaced is the caller's question, and a scene ("scene", a folder) is
// created by the caller.

#include "platform/krvlib/KRVString.h"

class FileSavePanel {
  public:
    FileSavePanel(const char* title, const char* extension);

    // Runs the panel, starting in folder with name (either may be empty).
    // True with the path in inq_filename; false on cancel.
    bool run_modal(const KRVString& folder = KRVString(), const KRVString& name = KRVString());
    const KRVString& inq_filename() const { return m_chosen; }
    const KRVString& inq_extension() const { return m_extension; }

  private:
    KRVString m_title;
    KRVString m_extension;
    KRVString m_chosen;
};
