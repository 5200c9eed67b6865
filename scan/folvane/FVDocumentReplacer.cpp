/*
 * Builds the whole document in a hidden sibling folder and touches the target path only by
 * renaming. A failure before the swap therefore costs only the new folder, which is deleted again.
 * Replacing takes two renames, old one aside and new one in, and between them both documents exist
 * under hidden names while the path itself is empty.
 */
#include "scan/folvane/FVDocumentReplacer.h"

#include <unistd.h>

#include <string>

#include "platform/drawstore/ztstore/DrawPalListUtils.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFileSystem.h"

namespace {

// A sibling of path that does not exist yet, hidden by its leading dot.
KRVString sibling(const std::string& path, const char* what) {
    // Staying in the same folder lets the later rename work within one file system. For
    // "/a/x.lvl", "new" and process 41 the first candidate is "/a/.x.lvl.new.41.0"; the last
    // number rises while a file or link has that name.
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (int i = 0;; ++i) {
        const std::string candidate = folder + "." + name + "." + what + "." +
                                      std::to_string(::getpid()) + "." + std::to_string(i);
        if (!inq_file_exists(candidate) && !inq_file_is_symlink(candidate)) {
            return KRVString(candidate);
        }
    }
}

bool ends_with(const std::string& text, const std::string& tail) {
    // The size test must come first: with a shorter text the subtraction would wrap round and
    // compare would throw.
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

KRVString FVDocumentReplacer::delete_failed_message(bool model) {
    return model ? "Sorry, attempt to delete existing model failed!\nContact your system "
                   "administrator."
                 : "Sorry, attempt to delete existing level failed!\nContact your system "
                   "administrator.";
}

bool FVDocumentReplacer::create(const KRVString& path, const KRVString& name, bool model,
                                KRVString& message) {
    const std::string& p = path.str();
    // A symbolic link counts as something standing there, whatever it points to, and is then
    // refused below.
    const bool exists = inq_file_exists(path) || inq_file_is_symlink(path);
    if (exists) {
        // The old folder is later deleted with all it holds, so it must be a real directory with
        // the right ending and its own regular "kvd" file before anything is written.
        const bool right_kind = !inq_file_is_symlink(path) && inq_is_directory(path) &&
                                ends_with(p, model ? ".crm" : ".lvl") &&
                                inq_is_regular_file_itself(p + "/kvd");
        if (!right_kind) {
            message = delete_failed_message(model);
            return false;
        }
    }
    const KRVString fresh = sibling(p, "new");
    {
        // The inner block ends this object's life before its folder is renamed.
        KRVFile document(fresh, false, false);
        document.set_string_value("Name", name);
        // Every level and model lists its drawings, none yet.
        document.set_reference_list_value("Drawings", KRVFileReferenceList());
        // A model starts with the store's default palettes, template and
        // arrangement, so that drawings scanned into it can take it at once.
        KRVString why;
        // Only the model branch fills why, so a level's failure message has no second line.
        const bool written =
            model ? DrawPalListUtils::create_default_model_files(&document, nullptr, &why)
                  : document.save_kvd();
        if (!written) {
            recursive_delete_file_or_directory(fresh);
            message = KRVString("Could not write the new document at ") + path + ".";
            if (!why.str().empty()) {
                message += KRVString("\n") + why;
            }
            return false;
        }
    }
    if (!exists) {
        KRVString reason;
        // With nothing to replace, one rename is enough, and only here does the rename's own
        // reason reach the user.
        if (!krv_rename(fresh, path, &reason)) {
            recursive_delete_file_or_directory(fresh);
            message = KRVString("Could not make ") + path + ": " + reason;
            return false;
        }
        return true;
    }
    const KRVString old = sibling(p, "old");
    KRVString reason;
    // If this fails the old document has not moved, so only the new folder has to go.
    if (!krv_rename(path, old, &reason)) {
        recursive_delete_file_or_directory(fresh);
        message = delete_failed_message(model);
        return false;
    }
    if (!krv_rename(fresh, path, &reason)) {
        // The old document is renamed back to its path before the new folder is dropped.
        krv_rename(old, path);
        recursive_delete_file_or_directory(fresh);
        message = delete_failed_message(model);
        return false;
    }
    // The new document stands; a leftover old one is only clutter.
    recursive_delete_file_or_directory(old);
    return true;
}
