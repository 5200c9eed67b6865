/*
 * Loads the dialog description, checks it against the controls the program binds, and keeps one
 * installed instance for the whole program. load fills a fresh object and installs it only after
 * both parsing and validation succeed, so a failure leaves the earlier interface in force. Callers
 * get a plain pointer from inq_interface, which is null until a load succeeds and again after
 * unload. parse fills an object without validating or installing it.
 */
#include "scan/tessary/SpliceInterface.h"

#include <cstdlib>

#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFolders.h"

namespace {

// The holder is created on first use, so it is ready even if called during static initialisation.
std::unique_ptr<SpliceInterface>& installed() {
    static std::unique_ptr<SpliceInterface> interface;
    return interface;
}

// What the program binds: dialog, control id, kind.
struct Required {
    int dialog;
    int id;
    const char* kind;
};

// Control ids are unique only within a dialog: 1013 is a number in dialog 351 but a button in 352.
// The kind must match the description's word exactly. A row added here makes every description
// without that control fail to load.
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
    {352, 1090, "text"},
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

}  // namespace

bool SpliceInterface::parse(const std::string& text, KRVString& error) {
    return m_description.parse(text, KRVString(file_name), error);
}

bool SpliceInterface::validate(KRVString& error) const {
    for (const Required& r : k_required) {
        // The dialog is checked first so that a missing one is reported as such, not as a missing
        // control.
        if (find_dialog(r.dialog) == nullptr) {
            error = KRVString("dialog ") + KRVString(r.dialog) + " is missing";
            return false;
        }
        const Element* e = find_element(r.dialog, r.id);
        // A control of the wrong kind is refused like an absent one. Checking stops at the first
        // mismatch, and controls not in the table are ignored.
        if (e == nullptr || e->kind != r.kind) {
            error = KRVString("dialog ") + KRVString(r.dialog) + " has no " + r.kind + " " +
                    KRVString(r.id);
            return false;
        }
    }
    return true;
}

const SpliceInterface::Dialog* SpliceInterface::find_dialog(int id) const {
    return m_description.find_dialog(id);
}

const SpliceInterface::Element* SpliceInterface::find_element(int dialog_id, int id) const {
    return m_description.find_element(dialog_id, id);
}

bool SpliceInterface::load(const KRVString& path, KRVString& error) {
    auto interface = std::make_unique<SpliceInterface>();
    if (!interface->m_description.load(path, error)) {
        return false;
    }
    KRVString why;
    if (!interface->validate(why)) {
        // validate knows nothing of the file, so the path is put in front of its message here.
        error = path + ": " + why;
        return false;
    }
    // This destroys the interface installed before, so pointers obtained earlier from
    // inq_interface, or to its dialogs, must not be used afterwards.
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
    // When the environment variable is set, the common path is returned even if no file exists
    // there, so the fallback never hides a wrongly set folder.
    if (inq_file_exists(common) || std::getenv("CELVAN_COMMON_DIR") != nullptr) {
        return common;
    }
    // A build tree has no common folder of its own: the description beside
    // this source file stands in for it.
    std::string source = __FILE__;
    const std::size_t slash = source.rfind('/');
    // The fallback needs an absolute source path with forward slashes; otherwise the common path
    // is returned.
    if (slash != std::string::npos && source[0] == '/') {
        KRVString beside(source.substr(0, slash));
        beside.append_path(file_name);
        if (inq_file_exists(beside)) {
            return beside;
        }
    }
    // The file is absent here, but the path still tells the caller where it was expected.
    return common;
}
