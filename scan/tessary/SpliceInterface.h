#pragma once
// SpliceInterface: Tessary's interface description, the file "Splice.nib":
// the controls of the program's dialogs and bars (Display Modes 351, Image
// Control Panel 352, Overlay Controls 353, Preferences 350, Compression
// Type 354), each with its id, kind, text and initial state. The windows
// build their dialogs from it and bind their behaviour to the controls by
// id; start-up stops when it cannot be loaded.
//
// The file is UTF-8 text, described in docs/tessary.md:
//
//   celvan-interface 1
//   dialog 351 "Display Modes"
//     check 1023 "Spliced"
//     group 0 "Visible Field Chart"
//       list 1014 "5000 Center|Japanese|Standard"
//     end
//   end
//
// Kinds: group and row (which hold elements up to their "end"), label,
// text, check, button, toggle, number, list and colourwell. After the text
// may come flags: checked, disabled, readonly, hidden, and bitmap=<name>.
// Blank lines and lines starting with '#' are comments.
//
// Where the file is: <common folder>/tessary/Splice.nib (the common folder
// is $CELVAN_COMMON_DIR, else the install's share/celvan); a build tree that
// has none there uses the copy in the source folder.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/KRVString.h"

class SpliceInterface {
  public:
    struct Element {
        KRVString kind;
        int id = 0;
        KRVString text;
        std::map<std::string, std::string> flags;
        std::vector<Element> children;
        int line = 0;

        bool has_flag(const char* name) const { return flags.count(name) != 0; }
        KRVString flag(const char* name) const;
    };
    struct Dialog {
        int id = 0;
        KRVString title;
        std::vector<Element> elements;
    };

    // The name start-up loads.
    static constexpr const char* file_name = "Splice.nib";

    SpliceInterface() = default;

    // Reads a description. False, with the reason (naming the line), when
    // the text is not one.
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
    std::vector<Dialog> m_dialogs;
};
