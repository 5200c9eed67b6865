/*
 * Moves a drawing between its folder's kvd text and a Drawing object, leaving image data alone.
 * Loading checks the folder, parses the text into the KRVFile, tests the format and only then
 * builds the Drawing around that same file. Saving puts name and format back into the drawing's
 * file object and writes its text atomically. Erasing must first pass is_drawing_folder. When one
 * of these three fails, it returns null or false and gives the reason in the message if the caller
 * passed one.
 */
#include "platform/drawstore/ztstore/KvdDrawingLoader.h"

#include <filesystem>
#include <system_error>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileSystem.h"

namespace fs = std::filesystem;

namespace {

void say(KRVString* message, const KRVString& text) {
    if (message) {
        *message = text;
    }
}

}  // namespace

std::unique_ptr<Drawing> KvdDrawingLoader::load(std::unique_ptr<KRVFile> file, ChangeMngr* undo,
                                                bool /*pixels*/, KRVString* message) {
    if (!file || file->inq_null()) {
        say(message, "A drawing without a folder cannot be read.");
        return nullptr;
    }
    const KRVString path = file->inq_local_path();
    std::error_code ec;
    // With the error_code overload a path that cannot be examined counts as no folder instead of
    // throwing.
    if (!fs::is_directory(path.str(), ec)) {
        say(message, "Could not read drawing " + path + ": there is no such folder.");
        return nullptr;
    }
    std::string text;
    KRVString reason;
    if (!krv_read_file(file->inq_kvd_path(), text, &reason, false)) {
        say(message, "Could not read drawing " + path + ": " + reason);
        return nullptr;
    }
    file->read_kvd_text(text, file->inq_kvd_path().str());
    KRVString fmt;
    // A missing Format is accepted here, while is_drawing_folder is stricter and does not let such
    // a folder be erased.
    if (file->inq_string_value("Format", fmt)) {
        char* end = nullptr;
        const long v = std::strtol(fmt.c_str(), &end, 10);
        // The whole text must be a number of at least 1: "1" passes, while "1a", "0" and an empty
        // value are refused.
        if (end == fmt.c_str() || *end != '\0' || v < 1) {
            say(message, "Could not read drawing " + path + ": its format \"" + fmt +
                             "\" is not understood.");
            return nullptr;
        }
        if (v > format) {
            say(message, "Could not read drawing " + path +
                             ": it was written by a newer version of the program.");
            return nullptr;
        }
    }
    // Read before the next statement, which releases the file and leaves this pointer null.
    const KRVString name = file->inq_string_value("Name");
    auto d = std::make_unique<Drawing>(nullptr, file.release(), undo, nullptr);
    d->apply_name(name);
    // Comes after apply_name, so a drawing just read starts with nothing to save, whatever setting
    // the name did to the flag.
    d->set_dirty_no_inform(false);
    return d;
}

// There is nothing for this loader to read, so the request counts as done and the drawing stays as
// it is.
bool KvdDrawingLoader::load_pixels(Drawing& /*d*/, KRVString* /*message*/) {
    return true;
}

// Refuses and changes nothing, since load_pixels could not bring dropped image data back.
bool KvdDrawingLoader::drop_pixels(Drawing& /*d*/) {
    return false;
}

bool KvdDrawingLoader::save(Drawing& d, KRVString* message) {
    KRVFile* file = d.inq_file4readwrite();
    if (!file || file->inq_null()) {
        say(message, "Could not save drawing " + d.inq_name() + ": it has no folder.");
        return false;
    }
    const KRVString path = file->inq_local_path();
    // Tested before the folder is made or the kvd written, so a refusal leaves the disk as it was.
    if (d.inq_grey_pixmap()) {
        say(message,
            "Could not save " + path + ": this loader cannot write a drawing's image data.");
        return false;
    }
    std::error_code ec;
    // A folder that already exists is no error for create_directories, so first and later saves
    // take the same path.
    fs::create_directories(path.str(), ec);
    if (ec) {
        say(message, "Could not save " + path + ": " + ec.message());
        return false;
    }
    file->set_string_value("Name", d.inq_name());
    file->set_string_value("Format", KRVString(format));
    KRVString reason;
    if (!krv_write_file_atomically(file->inq_kvd_path(), file->inq_kvd_text(), &reason)) {
        say(message, "Could not save " + path + ": " + reason);
        return false;
    }
    // Cleared only once the write has succeeded, so a changed drawing that failed to save still
    // counts as unsaved.
    d.set_dirty_no_inform(false);
    return true;
}

bool KvdDrawingLoader::is_drawing_folder(const KRVString& path, KRVString* reason) {
    std::error_code ec;
    // The link test needs the path as given, because the canonical form below has its links
    // resolved and would hide one.
    if (path.is_null() || fs::is_symlink(path.str(), ec)) {
        say(reason, "it is not a drawing folder");
        return false;
    }
    // The extension is judged on the resolved path, so "x.drw/." is treated as x.drw.
    const fs::path canon = fs::weakly_canonical(path.str(), ec);
    if (ec || canon.extension() != ".drw" || !fs::is_directory(canon, ec)) {
        say(reason, "it is not a drawing folder");
        return false;
    }
    std::string text;
    KRVString why;
    if (!krv_read_file(KRVString((canon / "kvd").string()), text, &why, false)) {
        say(reason, "it holds no drawing");
        return false;
    }
    KRVFile probe;
    probe.read_kvd_text(text, (canon / "kvd").string());
    KRVString fmt;
    // Only the presence of Format counts, not its value, so a folder in a newer format than load
    // reads can still be erased.
    if (!probe.inq_string_value("Format", fmt)) {
        say(reason, "it holds no drawing");
        return false;
    }
    return true;
}

bool KvdDrawingLoader::erase(Drawing& d, KRVString* message) {
    const KRVFile* file = d.inq_file();
    const KRVString path = file ? file->inq_local_path() : KRVString();
    KRVString reason;
    // The delete below takes everything under path, so nothing may reach it without passing this
    // check.
    if (!is_drawing_folder(path, &reason)) {
        say(message, "Could not erase " + path + ": " + reason + ".");
        return false;
    }
    if (!recursive_delete_file_or_directory(path)) {
        say(message, "Could not erase " + path + ".");
        return false;
    }
    return true;
}
