#include "scan/tessary/SpliceInterface.h"

#include <cstdlib>
#include <sstream>

#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFolders.h"

namespace {

std::unique_ptr<SpliceInterface>& installed() {
    static std::unique_ptr<SpliceInterface> interface;
    return interface;
}

const char* const k_element_kinds[] = {"group",  "row",    "label",  "text", "check",
                                       "button", "toggle", "number", "list", "colourwell"};

bool is_kind(const std::string& word) {
    for (const char* kind : k_element_kinds) {
        if (word == kind) {
            return true;
        }
    }
    return false;
}

bool holds_children(const std::string& kind) {
    return kind == "group" || kind == "row";
}

// One line cut into words; a quoted word may hold spaces and \" and \\.
bool split(const std::string& line, std::vector<std::string>& words, std::string& error) {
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
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                word += line[i++];
            }
        }
        words.push_back(word);
    }
    return true;
}

bool read_id(const std::string& word, int& id) {
    if (word.empty() || word.size() > 9) {
        return false;
    }
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (end == nullptr || *end != '\0' || v < 0) {
        return false;
    }
    id = static_cast<int>(v);
    return true;
}

// What the program binds: dialog, control id, kind.
struct Required {
    int dialog;
    int id;
    const char* kind;
};

const Required k_required[] = {
    // Display Modes
    {351, 1023, "check"},
    {351, 1024, "check"},
    {351, 1011, "check"},
    {351, 1025, "check"},
    {351, 1014, "list"},
    {351, 1013, "number"},
    // Image Control Panel
    {352, 1045, "text"},
    {352, 1046, "text"},
    {352, 1038, "text"},
    {352, 1039, "text"},
    {352, 1042, "text"},
    {352, 1044, "text"},
    {352, 1051, "group"},
    {352, 1053, "group"},
    {352, 1027, "toggle"},
    {352, 1028, "toggle"},
    {352, 1029, "toggle"},
    {352, 1030, "toggle"},
    {352, 1052, "group"},
    {352, 1031, "button"},
    {352, 1032, "button"},
    {352, 1043, "text"},
    {352, 1050, "group"},
    {352, 1047, "button"},
    {352, 1012, "button"},
    {352, 1013, "button"},
    {352, 1014, "button"},
    {352, 1009, "check"},
    {352, 1048, "label"},
    {352, 1049, "label"},
    {352, 1033, "number"},
    {352, 1034, "number"},
    {352, 1040, "text"},
    {352, 1041, "text"},
    {352, 1010, "check"},
    {352, 1074, "label"},
    {352, 1073, "list"},
    // Overlay Controls
    {353, 1075, "group"},
    {353, 1076, "label"},
    {353, 1033, "number"},
    {353, 1077, "label"},
    {353, 1078, "label"},
    {353, 1034, "number"},
    {353, 1079, "label"},
    // Preferences
    {350, 1035, "list"},
    {350, 1057, "colourwell"},
    {350, 1058, "colourwell"},
    {350, 1060, "colourwell"},
    {350, 1059, "colourwell"},
    {350, 1009, "check"},
    {350, 1007, "number"},
    {350, 1067, "text"},
    {350, 1010, "check"},
    {350, 1006, "number"},
    {350, 1069, "text"},
    {350, 1, "button"},
    {350, 2, "button"},
    // Compression Type
    {354, 354, "check"},
    {354, 1083, "number"},
    {354, 1, "button"},
};

const SpliceInterface::Element* find_in(const std::vector<SpliceInterface::Element>& elements,
                                        int id) {
    for (const SpliceInterface::Element& e : elements) {
        if (e.id == id) {
            return &e;
        }
        if (const SpliceInterface::Element* found = find_in(e.children, id)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

KRVString SpliceInterface::Element::flag(const char* name) const {
    auto it = flags.find(name);
    return it != flags.end() ? KRVString(it->second) : KRVString();
}

bool SpliceInterface::parse(const std::string& text, KRVString& error) {
    m_dialogs.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool header = false;
    Dialog* dialog = nullptr;
    // The open group and row elements of the current dialog.
    std::vector<Element*> open;
    std::vector<std::string> words;
    auto fail = [&](const std::string& why) {
        error = KRVString("line ") + KRVString(number) + ": " + why;
        m_dialogs.clear();
        return false;
    };
    constexpr int k_max_lines = 100000;
    while (std::getline(in, line)) {
        if (++number > k_max_lines) {
            return fail("the description is too long");
        }
        std::string split_error;
        if (!split(line, words, split_error)) {
            return fail(split_error);
        }
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        if (!header) {
            if (words.size() != 2 || words[0] != "celvan-interface" || words[1] != "1") {
                return fail("this is not a Tessary interface description");
            }
            header = true;
            continue;
        }
        const std::string& kind = words[0];
        if (kind == "dialog") {
            int id = 0;
            if (dialog != nullptr) {
                return fail("a dialog inside a dialog");
            }
            if (words.size() != 3 || !read_id(words[1], id)) {
                return fail("a dialog needs an id and a title");
            }
            if (find_dialog(id) != nullptr) {
                return fail("dialog " + words[1] + " is described twice");
            }
            m_dialogs.push_back(Dialog{id, KRVString(words[2]), {}});
            dialog = &m_dialogs.back();
            open.clear();
            continue;
        }
        if (kind == "end") {
            if (dialog == nullptr) {
                return fail("an end without a dialog");
            }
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
        if (!is_kind(kind)) {
            return fail("unknown kind of control '" + kind + "'");
        }
        Element element;
        element.kind = KRVString(kind);
        element.line = number;
        std::size_t next = 1;
        if (kind != "row") {
            if (words.size() < 3 || !read_id(words[1], element.id)) {
                return fail("'" + kind + "' needs an id and a text");
            }
            element.text = KRVString(words[2]);
            next = 3;
        }
        for (; next < words.size(); ++next) {
            const std::string& word = words[next];
            const std::size_t eq = word.find('=');
            element.flags[word.substr(0, eq)] = eq == std::string::npos ? "" : word.substr(eq + 1);
        }
        std::vector<Element>& into = open.empty() ? dialog->elements : open.back()->children;
        into.push_back(std::move(element));
        if (holds_children(kind)) {
            open.push_back(&into.back());
        }
    }
    if (!header) {
        return fail("the description is empty");
    }
    if (dialog != nullptr) {
        return fail("dialog " + std::to_string(dialog->id) + " has no end");
    }
    return true;
}

bool SpliceInterface::validate(KRVString& error) const {
    for (const Required& r : k_required) {
        if (find_dialog(r.dialog) == nullptr) {
            error = KRVString("dialog ") + KRVString(r.dialog) + " is missing";
            return false;
        }
        const Element* e = find_element(r.dialog, r.id);
        if (e == nullptr || e->kind != r.kind) {
            error = KRVString("dialog ") + KRVString(r.dialog) + " has no " + r.kind + " " +
                    KRVString(r.id);
            return false;
        }
    }
    return true;
}

const SpliceInterface::Dialog* SpliceInterface::find_dialog(int id) const {
    for (const Dialog& d : m_dialogs) {
        if (d.id == id) {
            return &d;
        }
    }
    return nullptr;
}

const SpliceInterface::Element* SpliceInterface::find_element(int dialog_id, int id) const {
    const Dialog* dialog = find_dialog(dialog_id);
    if (dialog == nullptr || id == 0) {
        return nullptr;
    }
    return find_in(dialog->elements, id);
}

bool SpliceInterface::load(const KRVString& path, KRVString& error) {
    std::string text;
    KRVString reason;
    if (!inq_file_exists(path)) {
        error = path + ": no such file";
        return false;
    }
    // No description is anywhere near this size; a larger file is not one.
    if (!krv_read_file(path, text, &reason) || text.size() > 4 * 1024 * 1024) {
        error = path + ": " + (reason.is_null() ? KRVString("cannot be read") : reason);
        return false;
    }
    auto interface = std::make_unique<SpliceInterface>();
    KRVString why;
    if (!interface->parse(text, why) || !interface->validate(why)) {
        error = path + ": " + why;
        return false;
    }
    installed() = std::move(interface);
    return true;
}

const SpliceInterface* SpliceInterface::inq_interface() {
    return installed().get();
}

void SpliceInterface::unload() {
    installed().reset();
}

KRVString SpliceInterface::inq_interface_path() {
    KRVString common = inq_krv_directory();
    common.append_path("tessary");
    common.append_path(file_name);
    if (inq_file_exists(common) || std::getenv("CELVAN_COMMON_DIR") != nullptr) {
        return common;
    }
    // A build tree has no common folder of its own: the description beside
    // this source file stands in for it.
    std::string source = __FILE__;
    const std::size_t slash = source.rfind('/');
    if (slash != std::string::npos && source[0] == '/') {
        KRVString beside(source.substr(0, slash));
        beside.append_path(file_name);
        if (inq_file_exists(beside)) {
            return beside;
        }
    }
    return common;
}
