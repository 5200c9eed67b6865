#pragma once
// DialogDescription: dialogs written as text, read into plain data that a
// builder (DialogBuilder, on screen) turns into controls and that the
// program binds to by id. The format is described in docs/ui-framework.md:
//
//   celvan-interface 1
//   dialog 351 "Display Modes"
//     check 1023 "Spliced"
//     group 0 "Visible Field Chart"
//       row
//         list 1014 "5000 Center|Japanese|Standard"
//         number 1013 "12" disabled
//       end
//     end
//   end
//
// Reading is strict: an unknown kind of control, an unknown flag, an id used
// twice in one dialog or a damaged line fails the whole description with one
// message naming the file and the line ("<file>:<line>: <reason>"), and
// nothing of it is kept, so a dialog is never built from half a file.

#include <map>
#include <string>
#include <vector>

#include "platform/krvlib/KRVString.h"

class DialogDescription {
  public:
    // One control. group and row hold the controls up to their "end".
    struct Element {
        KRVString kind;
        int id = 0;  // 0: a control the program never addresses
        KRVString text;
        // checked, disabled, readonly, hidden (no value), bitmap=<name>.
        std::map<std::string, std::string> flags;
        std::vector<Element> children;
        int line = 0;

        bool has_flag(const char* name) const { return flags.count(name) != 0; }
        // The flag's value; empty when it has none or is not there.
        KRVString flag(const char* name) const;
    };
    struct Dialog {
        int id = 0;
        KRVString title;
        std::vector<Element> elements;
        int line = 0;
    };

    DialogDescription() = default;

    // Reads a description; source names it in messages (a path or a file
    // name). False when the text is not a valid description: error then
    // says "<source>:<line>: <reason>" and the description is empty.
    bool parse(const std::string& text, const KRVString& source, KRVString& error);
    // Reads the file at path (at most 4 MB). False with the reason, naming
    // the file (and the line for a damaged description).
    bool load(const KRVString& path, KRVString& error);

    const std::vector<Dialog>& inq_dialogs() const { return m_dialogs; }
    // The dialog with the id; null when there is none.
    const Dialog* find_dialog(int id) const;
    // The control with the id in the dialog, searching groups and rows; null
    // when there is none. Ids of 0 are never found.
    const Element* find_element(int dialog_id, int id) const;

    // Whether word is a kind of control the format knows.
    static bool is_control_kind(const std::string& word);
    // The first line of every description.
    static constexpr const char* header = "celvan-interface 1";

  private:
    std::vector<Dialog> m_dialogs;
};
