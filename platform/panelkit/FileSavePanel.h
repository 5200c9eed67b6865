#pragma once
// FileSavePanel: the modal panel that asks where to save, through the
// installed user-interface services.
//
// The chosen path always ends in ".<extension>" (added when the user left it
// out), or in one of the further extensions the caller accepts; the ending
// is recognised in any case ("x.TIFF" stays as it is). When something
// already exists at the completed path the panel asks, by default,
// "<file name> already exists. Do you want to replace it?" with Replace and
// Cancel (Cancel the default); Cancel cancels the panel, so the caller never
// touches the file. A caller writing a document back over its own current
// file turns the question off. A scene ("scene", a folder) is created by the
// caller.

#include <vector>

#include "platform/krvlib/KRVString.h"

class FileSavePanel {
  public:
    // extension may be given with or without its dot.
    FileSavePanel(const char* title, const char* extension);

    // A further extension (without the dot) a chosen name may already end
    // in to be kept as it is, as "tif" beside "tiff"; the panel offers it
    // too.
    void accept_extension(const char* extension);

    // Whether an existing file at the chosen path is replaced only after the
    // user agreed (the default). false: the caller saves over its own file.
    void set_ask_before_replacing(bool ask) { m_ask_before_replacing = ask; }
    bool inq_ask_before_replacing() const { return m_ask_before_replacing; }

    // Runs the panel, starting in folder with name (either may be empty).
    // True with the path in inq_filename; false when the user cancelled the
    // panel or declined to replace an existing file.
    bool run_modal(const KRVString& folder = KRVString(), const KRVString& name = KRVString());
    const KRVString& inq_filename() const { return m_chosen; }
    const KRVString& inq_extension() const { return m_extension; }

  private:
    KRVString m_title;
    KRVString m_extension;
    std::vector<KRVString> m_accepted;
    KRVString m_chosen;
    bool m_ask_before_replacing = true;
};
