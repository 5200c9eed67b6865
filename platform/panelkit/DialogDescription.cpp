/*
 * Turns the text of a dialog description into a tree of plain elements and finds dialogs and
 * controls in it by id. load reads a file and hands its text to parse, which goes line by line,
 * cuts each line into words with split and keeps a stack of the open groups and rows to know where
 * the next element belongs. A failure in parse goes through one helper that words the message and
 * empties the result, so callers get a whole description or none. Pointers from the find methods
 * reach into the stored vectors, so a later parse or load makes them stale.
 */
#include "platform/panelkit/DialogDescription.h"

#include <cstdlib>
#include <sstream>

#include "platform/krvlib/KRVFileSystem.h"

namespace {

// parse accepts a line as a control only when its first word is listed here. A new kind that is
// closed by its own "end" must go into holds_children as well, or its "end" would close the
// element around it.
const char* const k_element_kinds[] = {"group",  "row",    "label",  "text", "check",
                                       "button", "toggle", "number", "list", "colourwell"};

// Flags that stand alone, and the one that names something.
const char* const k_plain_flags[] = {"checked", "disabled", "readonly", "hidden"};
const char* const k_named_flags[] = {"bitmap"};

// The kinds that parse pushes on its stack of open elements, each of which needs an "end" of its
// own.
bool holds_children(const std::string& kind) {
    return kind == "group" || kind == "row";
}

bool in(const char* const* first, const char* const* last, const std::string& word) {
    for (; first != last; ++first) {
        if (word == *first) {
            return true;
        }
    }
    return false;
}

// One line cut into words; a quoted word may hold spaces and \" and \\.
bool split(const std::string& line, std::vector<std::string>& words, std::string& error) {
    // The caller reuses one vector for all lines, so the words of the line before must go first.
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        if (i >= line.size()) {
            break;
        }
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // A backslash makes the next character literal, whatever it is, so \n gives a
                // plain n. A backslash that ends the line has nothing to protect and is kept as
                // text, and the quote is then reported as not closed.
                if (c == '\\' && i < line.size()) {
                    word += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) {
                error = "a quoted text is not closed";
                return false;
            }
            // A blank or the end of the line must follow the closing quote: "12"disabled is
            // refused rather than read as two words.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                error = "a quoted text runs into the next word";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                if (line[i] == '"') {
                    error = "a quote inside a word";
                    return false;
                }
                word += line[i++];
            }
        }
        // The word may be empty here, since "" is a valid quoted text, for example for a control
        // without a caption.
        words.push_back(word);
    }
    return true;
}

// Takes digits alone, so a sign is refused, and at most 9 of them, so the largest value,
// 999999999, fits an int and strtol cannot overflow. Leading zeros do not count: 007 reads as 7.
// On failure id keeps its old value.
bool read_id(const std::string& word, int& id) {
    if (word.empty() || word.size() > 9) {
        return false;
    }
    for (char c : word) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    id = static_cast<int>(std::strtol(word.c_str(), nullptr, 10));
    return true;
}

// Searches depth first in the order of the text: an element is tested before its children, and its
// children before its next sibling.
const DialogDescription::Element* find_in(const std::vector<DialogDescription::Element>& elements,
                                          int id) {
    for (const DialogDescription::Element& e : elements) {
        if (e.id == id) {
            return &e;
        }
        if (const DialogDescription::Element* found = find_in(e.children, id)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

// A plain flag is stored with an empty value, so this answer does not tell a plain flag that is
// set from one that is absent; has_flag does.
KRVString DialogDescription::Element::flag(const char* name) const {
    auto it = flags.find(name);
    return it != flags.end() ? KRVString(it->second) : KRVString();
}

bool DialogDescription::is_control_kind(const std::string& word) {
    return in(std::begin(k_element_kinds), std::end(k_element_kinds), word);
}

bool DialogDescription::parse(const std::string& text, const KRVString& source, KRVString& error) {
    // The old dialogs go before anything is read, so a failed parse does not leave the previous
    // description in place.
    m_dialogs.clear();
    std::istringstream input(text);
    std::string line;
    int number = 0;
    bool header_seen = false;
    // Points into m_dialogs while a dialog is being read and is null between dialogs. The vector
    // grows only when this is null, so the pointer is never left behind by a reallocation.
    Dialog* dialog = nullptr;
    // The open group and row elements of the current dialog.
    std::vector<Element*> open;
    // The lines of the ids used so far in the current dialog.
    std::map<int, int> id_lines;
    std::vector<std::string> words;
    // Every failure in parse ends here. It returns false so that callers can write return
    // fail(...), and it takes the line as an argument because a missing end is reported at the
    // line that opened the element.
    auto fail_at = [&](int at, const std::string& why) {
        error = source + ":" + KRVString(at) + ": " + why;
        m_dialogs.clear();
        return false;
    };
    auto fail = [&](const std::string& why) { return fail_at(number, why); };
    constexpr int k_max_lines = 100000;
    while (std::getline(input, line)) {
        if (++number > k_max_lines) {
            return fail("the description is too long");
        }
        // Comments and blank lines are skipped before the other checks but are still counted, so
        // the numbers in messages match the file. A # further along a line does not start a
        // comment.
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        for (char c : line) {
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r') {
                return fail("a control character in the line (is this a text file?)");
            }
        }
        std::string split_error;
        if (!split(line, words, split_error)) {
            return fail(split_error);
        }
        // The header is compared word by word, so extra blanks between its two words do no harm.
        // Comments and blank lines may come before it.
        if (!header_seen) {
            if (words.size() != 2 || words[0] + " " + words[1] != header) {
                return fail(std::string("this is not a dialog description (the first line must "
                                        "be \"") +
                            header + "\")");
            }
            header_seen = true;
            continue;
        }
        // split gives at least one word here, because lines without a visible character were
        // skipped above.
        const std::string& kind = words[0];
        if (kind == "dialog") {
            int id = 0;
            if (dialog != nullptr) {
                return fail("a dialog inside dialog " + std::to_string(dialog->id) +
                            " (is an \"end\" missing?)");
            }
            if (words.size() != 3 || !read_id(words[1], id)) {
                return fail("a dialog needs an id and a title: dialog <id> \"<title>\"");
            }
            if (const Dialog* before = find_dialog(id)) {
                return fail("dialog " + words[1] + " is described twice (first on line " +
                            std::to_string(before->line) + ")");
            }
            m_dialogs.push_back(Dialog{id, KRVString(words[2]), {}, number});
            dialog = &m_dialogs.back();
            open.clear();
            id_lines.clear();
            continue;
        }
        if (kind == "end") {
            if (words.size() != 1) {
                return fail("\"end\" stands alone on its line");
            }
            if (dialog == nullptr) {
                return fail("an \"end\" without a dialog");
            }
            // An "end" closes the innermost open element, and the dialog itself once none is open.
            // If a row inside a group lacks its "end", the two that follow close the row and the
            // group, and the dialog is the one reported as unfinished.
            if (open.empty()) {
                dialog = nullptr;
            } else {
                open.pop_back();
            }
            continue;
        }
        if (dialog == nullptr) {
            return fail("'" + kind + "' outside a dialog");
        }
        if (!is_control_kind(kind)) {
            return fail("unknown kind of control '" + kind + "'");
        }
        Element element;
        element.kind = KRVString(kind);
        element.line = number;
        std::size_t next = 1;
        // A row has neither id nor text, so its flags start at word 1; for the other kinds they
        // start at word 3. The line "row 5" therefore fails with 5 as an unknown flag.
        if (kind != "row") {
            if (words.size() < 3 || !read_id(words[1], element.id)) {
                return fail("'" + kind + "' needs an id and a text: " + kind + " <id> \"<text>\"");
            }
            element.text = KRVString(words[2]);
            next = 3;
        }
        for (; next < words.size(); ++next) {
            const std::string& word = words[next];
            const std::size_t eq = word.find('=');
            // Cut at the first '=', so bitmap=a=b gives the name bitmap and the value a=b. Without
            // '=', eq is npos and substr returns the whole word.
            const std::string name = word.substr(0, eq);
            const bool plain = in(std::begin(k_plain_flags), std::end(k_plain_flags), name);
            const bool named = in(std::begin(k_named_flags), std::end(k_named_flags), name);
            if (!plain && !named) {
                return fail("unknown flag '" + name + "'");
            }
            if (plain && eq != std::string::npos) {
                return fail("the flag '" + name + "' takes no value");
            }
            if (named && (eq == std::string::npos || eq + 1 == word.size())) {
                return fail("the flag '" + name + "' needs a name: " + name + "=<name>");
            }
            // A flag given twice on a line is no error; the later value replaces the earlier one.
            element.flags[name] = eq == std::string::npos ? "" : word.substr(eq + 1);
        }
        // 0 may be used by many controls in a dialog, so it is left out of the check for
        // duplicates.
        if (element.id != 0) {
            // emplace leaves an existing entry alone, so when the id is taken, it->second is still
            // the line of its first use.
            const auto [it, added] = id_lines.emplace(element.id, number);
            if (!added) {
                return fail("id " + std::to_string(element.id) + " is used twice in dialog " +
                            std::to_string(dialog->id) + " (first on line " +
                            std::to_string(it->second) + ")");
            }
        }
        // The pointers in open stay valid although the vectors grow: new elements go into the
        // children of the innermost open element, so no vector holding an open element gets
        // another entry until that element is closed.
        std::vector<Element>& into = open.empty() ? dialog->elements : open.back()->children;
        into.push_back(std::move(element));
        if (holds_children(kind)) {
            open.push_back(&into.back());
        }
    }
    if (!header_seen) {
        return fail_at(number > 0 ? number : 1, "the description is empty");
    }
    if (dialog != nullptr) {
        if (!open.empty()) {
            return fail_at(open.back()->line, "this " + open.back()->kind.str() + " has no end");
        }
        return fail_at(dialog->line, "dialog " + std::to_string(dialog->id) + " has no end");
    }
    return true;
}

bool DialogDescription::load(const KRVString& path, KRVString& error) {
    m_dialogs.clear();
    if (!inq_file_exists(path)) {
        error = path + ": no such file";
        return false;
    }
    std::string text;
    KRVString reason;
    // No description is anywhere near this size; a larger file is not one.
    if (!krv_read_file(path, text, &reason) || text.size() > 4 * 1024 * 1024) {
        // A file over the limit can be read without any reason being given; the general wording
        // then stands in.
        error = path + ": " +
                (reason.is_null() ? KRVString("cannot be read as a description") : reason);
        return false;
    }
    return parse(text, path, error);
}

const DialogDescription::Dialog* DialogDescription::find_dialog(int id) const {
    for (const Dialog& d : m_dialogs) {
        if (d.id == id) {
            return &d;
        }
    }
    return nullptr;
}

const DialogDescription::Element* DialogDescription::find_element(int dialog_id, int id) const {
    const Dialog* dialog = find_dialog(dialog_id);
    // Rows keep the id 0 and other controls may share it, so a search for it would answer an
    // arbitrary one.
    if (dialog == nullptr || id == 0) {
        return nullptr;
    }
    return find_in(dialog->elements, id);
}
