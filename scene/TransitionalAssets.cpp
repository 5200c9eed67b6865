#include "scene/TransitionalAssets.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string_view>

#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFileUtilities.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "scene/KRVAssetManager.h"
#include "xsheet/store_control/XSheetStoreController.h"

const char* const TransitionalAssets::list_keys[4] = {"Images", "Levels", "Sounds", "Models"};

namespace {

const char* const admin = ".  Contact your system administrator.";

// Why the text of a scene's "kvd" cannot be whole, or null when it can be.
// Every save writes all four lists and ends each line, so a file without
// one of them, or ending mid-line, was cut short or damaged: its lists
// would silently lose assets.
const char* kvd_damage(const std::string& text, const KRVFile& folder) {
    if (text.empty()) {
        return "it is empty";
    }
    if (text.back() != '\n') {
        return "it is cut short or damaged";
    }
    for (const char* key : TransitionalAssets::list_keys) {
        if (!folder.inq_reference_list_value(key)) {
            return "it is cut short or damaged";
        }
    }
    return nullptr;
}

// The revision field of a kvd text's header, shown as it stands: bytes
// other than printable ASCII (and the quote and backslash) as "\xNN".
std::string shown_revision(std::string_view field) {
    static const char* const hex = "0123456789abcdef";
    std::string shown;
    for (char ch : field) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x20 && b < 0x7f && b != '"' && b != '\\') {
            shown += ch;
        } else {
            shown += "\\x";
            shown += hex[b >> 4];
            shown += hex[b & 15];
        }
    }
    return shown;
}

// Why a kvd text whose header ("celvan-kvd" and its revision) names a
// revision no version writes is not this version's to write back: a digit
// flipped to "0", ":" or a control byte. Read as far as it is understood,
// its lists may lack what its lines held, and a save would write the
// scene's lists over them. Empty for a text of a known revision (1, 2 or a
// newer one: KRVFile tells those), and for one without a header.
std::string unknown_revision_reason(const std::string& text) {
    static const std::string header = "celvan-kvd";
    std::string_view first(text.data(), std::min(text.find('\n'), text.size()));
    if (!first.empty() && first.back() == '\r') {
        first.remove_suffix(1);
    }
    if (first.substr(0, header.size()) != header ||
        (first.size() > header.size() && first[header.size()] != '\t')) {
        return {};
    }
    std::string_view field =
        first.size() > header.size() ? first.substr(header.size() + 1) : std::string_view();
    field = field.substr(0, field.find('\t'));
    if (field == "1" || field == "2") {
        return {};
    }
    // A number above this version's is a newer version's (KRVFile says so).
    int number = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number);
    if (error == std::errc() && end == field.data() + field.size() && !field.empty() &&
        number > KRVFile::current_revision) {
        return {};
    }
    return "names a revision this version does not know (\"" + header + "\" revision \"" +
           shown_revision(field) + "\")";
}

}  // namespace

KRVAssetManager* TransitionalAssets::load_asset_manager(XSheetStoreController* store) {
    const KRVString& root = *store->inq_root_folder();
    KRVString kvd = KRVFileUtilities::local_get_subfile(root, "kvd");
    // Anything under the name counts as the folder's "kvd", a link or a
    // folder included: it is refused below rather than passed over.
    if (inq_file_exists(kvd) || inq_file_is_symlink(kvd)) {
        std::string text;
        KRVString reason;
        KRVFile folder(root, false, false);
        if (krv_read_file(kvd, text, &reason, false)) {
            folder.read_kvd_text(text, kvd.str());
            if (const char* damage = kvd_damage(text, folder)) {
                reason = damage;
            }
        }
        if (!reason.is_null()) {
            // Without its lists every drawing of the scene would be lost
            // quietly; the load fails instead and the folder stays as it is.
            store->set_failed(KRVString("Could not read the file kvd: ") + reason + admin);
            return nullptr;
        }
        // A newer revision's warning KRVFile gave as it read the text.
        const std::string unknown = unknown_revision_reason(text);
        if (!unknown.empty()) {
            cerrp << "Warning: " << kvd.str() << " " << unknown
                  << "; this version reads what it understands and does not write it back.\n";
        }
        auto* manager = new KRVAssetManager();
        for (unsigned int type = 0; type < 4; ++type) {
            std::unique_ptr<KRVFileReferenceList> list =
                folder.inq_reference_list_value(list_keys[type]);
            if (!list) {
                continue;
            }
            for (const KRVFileReference& ref : *list) {
                // A negative tag can only come from a damaged file.
                if (ref.inq_int_value() >= 0) {
                    manager->import_asset(ref.inq_target(), type,
                                          static_cast<unsigned long>(ref.inq_int_value()));
                }
            }
        }
        return manager;
    }
    KRVIStream* is = store->open_load_file("Assets");
    if (is == nullptr || store->inq_has_failed()) {
        store->close_stream(is);
        return nullptr;
    }
    KRVAssetManager* manager = KRVAssetManager::read_owned_from(*is);
    if (!store->close_stream(is)) {
        delete manager;
        return nullptr;
    }
    // An "Assets" part holding a null object lists no assets.
    return manager != nullptr ? manager : new KRVAssetManager();
}

std::string TransitionalAssets::make_kvd_text(KRVAssetManager* manager, const char* folder_path) {
    KRVFile folder;
    folder.set_local_path(folder_path);
    for (unsigned int type = 0; type < 4; ++type) {
        KRVFileReferenceList list;
        // Only the tags present: a type's next tag may lie far beyond them.
        for (unsigned long tag : manager->inq_tags(type)) {
            std::unique_ptr<KRVFile> file(manager->export_asset(type, tag));
            if (file) {
                KRVFileReference ref(folder, *file, list_keys[type]);
                ref.set_int_value(static_cast<int>(tag));
                list.add(ref);
            }
        }
        folder.set_reference_list_value(list_keys[type], list);
    }
    return folder.inq_kvd_text();
}

bool TransitionalAssets::save_asset_manager(KRVAssetManager* manager,
                                            XSheetStoreController* store) {
    std::string text = make_kvd_text(manager, store->inq_root_folder()->c_str());
    return store->save_text_file("kvd", text);
}

std::string TransitionalAssets::unwritable_kvd_reason(const KRVString& folder) {
    const KRVString kvd = KRVFileUtilities::local_get_subfile(folder, "kvd");
    std::string text;
    if (!krv_read_file(kvd, text, nullptr, false)) {
        return std::string();
    }
    KRVFile probe(folder, false, false);
    probe.read_kvd_text(text, kvd.str());
    const std::string newer = probe.inq_newer_revision_reason();
    if (!newer.empty()) {
        return newer + ", and saving over it would spoil what only that version understands";
    }
    const std::string unknown = unknown_revision_reason(text);
    if (!unknown.empty()) {
        return unknown + ", and saving over it would lose what this version does not understand";
    }
    return std::string();
}
