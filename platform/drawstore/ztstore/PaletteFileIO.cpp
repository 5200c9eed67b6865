/*
 * Reads and writes single persistent objects as whole files, and handles the paths by which
 * palettes and templates are found. Reading yields either a complete object or null with a
 * message; writing serializes into memory first and then replaces the file atomically.
 * canonical_key gives different spellings of a path one form, which relative_to also uses to
 * shorten a path for storing; resolve turns such a stored path back into a usable one.
 */
#include "platform/drawstore/ztstore/PaletteFileIO.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/GeneralIStream.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVObject.h"

namespace fs = std::filesystem;

namespace {

// Callers may pass a null message when they do not want the reason.
void set_message(KRVString* message, const std::string& text) {
    if (message) {
        *message = KRVString(text);
    }
}

}  // namespace

std::string PaletteFileIO::canonical_key(const KRVString& path) {
    std::error_code ec;
    // The weak form also accepts paths whose last parts do not exist yet, so a file that is still
    // to be written has a key. If resolving fails, the path is only tidied as text, without
    // looking at the disk.
    fs::path p = fs::weakly_canonical(fs::absolute(fs::path(path.str()), ec), ec);
    if (ec) {
        return fs::path(path.str()).lexically_normal().string();
    }
    return p.string();
}

std::unique_ptr<KRVObject> PaletteFileIO::read_object_file(const KRVString& path,
                                                           const ClassDescriptor* expected,
                                                           KRVString* message) {
    // Parts of a model may come from elsewhere: a link is never followed.
    GeneralIStream is(path.c_str(), false);
    std::unique_ptr<KRVObject> obj;
    if (is.inq_error_state() == 0) {
        obj.reset(is.read_owned_object(expected));
    }
    if (is.inq_error_state() != 0) {
        // The stream's message names the path it read already.
        std::string why = is.inq_error_message();
        const std::string named = path.str() + ": ";
        // The path is put in front only when the stream's message does not already start with it,
        // so it is not named twice.
        if (why.compare(0, named.size(), named) != 0) {
            why = named + why;
        }
        set_message(message, "Could not read " + why);
        return nullptr;
    }
    if (!obj) {
        set_message(message, "Could not read " + path.str() + ": it holds no " +
                                 (expected ? expected->inq_class_name() : "object") + ".");
        return nullptr;
    }
    // An object that read well is still refused when bytes follow it; obj then deletes it on
    // return.
    if (is.inq_remaining() != 0) {
        set_message(message,
                    "Could not read " + path.str() + ": unexpected bytes after its contents.");
        return nullptr;
    }
    return obj;
}

bool PaletteFileIO::write_object_file(const KRVString& path, KRVObject* obj, KRVString* message) {
    BinOStream os;
    os.insert_with_class_hdr(obj);
    // A failure while serializing returns here, before the file on disk has been touched.
    if (!os.close_stream()) {
        set_message(message, "Could not save " + path.str() + ": " + os.inq_error_message());
        return false;
    }
    std::vector<std::uint8_t> bytes = os.inq_bytes();
    KRVString reason;
    if (!krv_write_file_atomically(path, std::string(bytes.begin(), bytes.end()), &reason)) {
        set_message(message, "Could not save " + path.str() + ": " + reason.str());
        return false;
    }
    return true;
}

KRVString PaletteFileIO::folder_of(const KRVString& file) {
    fs::path p(file.str());
    return KRVString(p.parent_path().string());
}

KRVString PaletteFileIO::relative_to(const KRVString& folder, const KRVString& file) {
    fs::path f(canonical_key(file));
    fs::path d(canonical_key(folder));
    fs::path rel = f.lexically_relative(d);
    // An empty result means no relative path exists, as between different drives; the absolute
    // path is stored then.
    if (rel.empty()) {
        return KRVString(f.string());
    }
    // Inside the folder or beside it (a palette naming a sibling model's
    // template): anything further up is stored whole.
    auto it = rel.begin();
    // From folder /m/a, the file /m/b/t.nam gives ../b/t.nam and stays relative, while /x/t.nam
    // gives ../../x/t.nam and is stored as /x/t.nam.
    if (it != rel.end() && *it == "..") {
        ++it;
        if (it != rel.end() && *it == "..") {
            return KRVString(f.string());
        }
    }
    return KRVString(rel.string());
}

KRVString PaletteFileIO::resolve(const KRVString& folder, const KRVString& stored) {
    if (stored.is_absolute_path()) {
        return stored;
    }
    // Normalizing removes the .. steps as text: folder /m/a with ../b/t.nam gives /m/b/t.nam.
    return KRVString((fs::path(folder.str()) / stored.str()).lexically_normal().string());
}
