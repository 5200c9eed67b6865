#pragma once
// SpliceInterface: Tessary's interface description, the file "Splice.nib":
// the controls of the program's dialogs and bars (Display Modes 351, Image
// Control Panel 352, Overlay Controls 353, Preferences 350, Compression
// Type 354), each with its id, kind, text and initial state. The windows
// build their dialogs from it and bind their behaviour to the controls by
// id; start-up stops when it cannot be loaded.
//
// The file is a dialog description (DialogDescription, the format is in
// docs/ui-framework.md); reading it fails, naming the file and line, on an
// unknown control, an id used twice in a dialog or a damaged line.
//
// Where the file is: <common folder>/tessary/Splice.nib (the common folder
// is $CELVAN_COMMON_DIR, else the install's share/celvan); a build tree that
// has none there uses the copy in the source folder.

#include <memory>
#include <string>

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/DialogDescription.h"

class SpliceInterface {
  public:
    using Element = DialogDescription::Element;
    using Dialog = DialogDescription::Dialog;

    // The name start-up loads.
    static constexpr const char* file_name = "Splice.nib";

    SpliceInterface() = default;

    // Reads a description. False, with the reason (naming the file and the
    // line), when the text is not one.
    bool parse(const std::string& text, KRVString& error);
    // Whether every dialog and control the program binds is there, of the
    // right kind. False with the first one missing.
    bool validate(KRVString& error) const;

    const Dialog* find_dialog(int id) const;
    // The element with the id in the dialog (searching groups and rows);
    // null when there is none. Ids of 0 are never found.
    const Element* find_element(int dialog_id, int id) const;

    // Reads, checks and installs the file at path as the program's
    // interface. False with the reason when it cannot.
    static bool load(const KRVString& path, KRVString& error);
    // The installed interface, or null before a load succeeded.
    static const SpliceInterface* inq_interface();
    // Removes the installed interface (tests).
    static void unload();
    // Where start-up looks for the file (see above); the first candidate
    // when none exists.
    static KRVString inq_interface_path();

  private:
    DialogDescription m_description;
};
