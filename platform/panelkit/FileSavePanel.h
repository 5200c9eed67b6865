#pragma once
// FileSavePanel: the modal panel that asks where to save, through the
// installed user-interface services.
//
// The chosen path always ends in ".<extension>" (added when the user left it
// out), or in one of the further extensions the caller accepts; the ending
// is recognised in any case ("x.TIFF" stays as it is). The panel only answers a path: whether a
// file already there may be replaced is the caller's question, and a scene ("scene", a folder) is
// created by the caller.

#include <vector>

#include "platform/krvlib/KRVString.h"

class FileSavePanel {
  public:
    FileSavePanel(const char* title, const char* extension);

    // A further extension (without the dot) a chosen name may already end
    // in to be kept as it is, as "tif" beside "tiff"; the panel offers it
    // too.
    void accept_extension(const char* extension);

    // Runs the panel, starting in folder with name (either may be empty).
    // True with the path in inq_filename; false on cancel.
    bool run_modal(const KRVString& folder = KRVString(), const KRVString& name = KRVString());
    const KRVString& inq_filename() const { return m_chosen; }
    const KRVString& inq_extension() const { return m_extension; }

  private:
    KRVString m_title;
    KRVString m_extension;
    std::vector<KRVString> m_accepted;
    KRVString m_chosen;
};
