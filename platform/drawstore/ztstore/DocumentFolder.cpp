#include "platform/drawstore/ztstore/DocumentFolder.h"

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingFolder.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFileUtilities.h"
#include "platform/krvlib/KRVFolderLock.h"

namespace {

bool is_model(const KRVString& folder) {
    std::string p = folder.str();
    while (p.size() > 1 && p.back() == '/') {
        p.pop_back();
    }
    return p.size() >= 4 && p.compare(p.size() - 4, 4, ".crm") == 0;
}

// Why the kvd text (of a model when model) is damaged; empty when sound.
std::string text_damage(const std::string& text, const std::string& source, bool model,
                        bool lists) {
    static const std::string header = "celvan-kvd\t";
    if (text.empty()) {
        return "it is empty";
    }
    if (text.compare(0, header.size(), header) != 0) {
        return "it is not a key-value file";
    }
    if (text.back() != '\n') {
        return "it is cut short";
    }
    KRVFile probe;
    probe.read_kvd_text(text, source);
    // A newer version's lists may hold more than this one reads; opened
    // here, the next save would write them back spoilt for both versions.
    if (probe.inq_revision_read() > KRVFile::current_revision) {
        return "it " + probe.inq_newer_revision_reason();
    }
    // Cut at a line end or missing an entry line: what it still lists would
    // be taken for the whole and the next save would write the short lists.
    if (!probe.inq_text_damage().empty()) {
        return probe.inq_text_damage();
    }
    if (!lists) {
        return std::string();
    }
    if (!probe.inq_reference_list_value("Drawings")) {
        return "it lists no \"Drawings\" (it is cut short or damaged)";
    }
    if (model && !probe.inq_reference_list_value("Palettes")) {
        return "it lists no \"Palettes\" (it is cut short or damaged)";
    }
    return std::string();
}

// The kvd's text read without following a link; false with *message when
// it is damaged. A missing kvd is read as empty with *exists false.
bool read_sound_text(const KRVString& folder, std::string* text, bool* exists, KRVString* message,
                     bool lists = true) {
    KRVFile doc(folder, false, false);
    const KRVString kvd = doc.inq_kvd_path();
    *exists = inq_file_exists(kvd) || inq_file_is_symlink(kvd);
    text->clear();
    if (!*exists) {
        return true;
    }
    KRVString reason;
    std::string why;
    if (!krv_read_file(kvd, *text, &reason, false)) {
        why = reason.str();
    } else {
        why = text_damage(*text, kvd.str(), is_model(folder), lists);
    }
    if (!why.empty()) {
        if (message) {
            *message = KRVString("Could not read ") + kvd + ": " + KRVString(why);
        }
        return false;
    }
    return true;
}

// Whether key holds the same value (a string, or a list of the same files in
// the same order) in a and b, absence included.
bool same_value(const KRVFile& a, const KRVFile& b, const char* key) {
    auto la = a.inq_reference_list_value(key);
    auto lb = b.inq_reference_list_value(key);
    if (la || lb) {
        return la && lb && *la == *lb;
    }
    KRVString sa;
    KRVString sb;
    const bool ha = a.inq_string_value(key, sa);
    const bool hb = b.inq_string_value(key, sb);
    return ha == hb && sa == sb;
}

// Brings into doc what another program wrote in the kvd on disk since
// as_read was read: a value this program did not change takes the disk's;
// a list both changed keeps this
// program's entries and adds those only the disk names. "Drawings" has
// its own merge in write_kvd.
void merge_unchanged(KRVFile* doc, const KRVFile& as_read, const KRVFile& on_disk) {
    std::vector<std::string> keys;
    for (const KRVFile* f : {static_cast<const KRVFile*>(doc), &on_disk}) {
        for (const KRVString& k : f->inq_keys()) {
            if (k.str() != "Drawings" &&
                std::find(keys.begin(), keys.end(), k.str()) == keys.end()) {
                keys.push_back(k.str());
            }
        }
    }
    for (const std::string& k : keys) {
        const char* key = k.c_str();
        if (same_value(*doc, as_read, key)) {
            if (auto list = on_disk.inq_reference_list_value(key)) {
                doc->set_reference_list_value(key, *list);
            } else {
                // A value the disk lacks is kept: a list the opening added
                // to an older file must not go again.
                KRVString value;
                if (on_disk.inq_string_value(key, value)) {
                    doc->set_string_value(key, value);
                }
            }
            continue;
        }
        auto ours = doc->inq_reference_list_value(key);
        auto theirs = on_disk.inq_reference_list_value(key);
        if (!ours || !theirs) {
            continue;
        }
        auto before = as_read.inq_reference_list_value(key);
        bool added = false;
        for (const KRVFileReference& r : *theirs) {
            const KRVFile& target = r.inq_target();
            if (target.inq_null() || ours->includes(target) ||
                (before && before->includes(target))) {
                continue;
            }
            ours->add(KRVFileReference(*doc, target, r.inq_key()));
            added = true;
        }
        if (added) {
            doc->set_reference_list_value(key, *ours);
        }
    }
}

DocumentFolder::LookObserver g_look_observer = nullptr;

// Whether nothing stands at path any more, not even a link.
bool is_gone(const KRVString& path) {
    return !inq_file_exists(path) && !inq_file_is_symlink(path);
}

}  // namespace

void DocumentFolder::set_look_observer(LookObserver fn) {
    g_look_observer = fn;
}

KRVString DocumentFolder::inq_damage(const KRVString& folder, bool lists) {
    std::string text;
    bool exists = false;
    KRVString message;
    if (!read_sound_text(folder, &text, &exists, &message, lists)) {
        return message;
    }
    return KRVString();
}

bool DocumentFolder::read(KRVFile* doc, KRVString* message, bool lists) {
    if (!doc || doc->inq_null()) {
        return false;
    }
    KRVFolderLock lock;
    if (!lock.lock(doc->inq_local_path(), false, message)) {
        return false;
    }
    std::string text;
    bool exists = false;
    if (!read_sound_text(doc->inq_local_path(), &text, &exists, message, lists)) {
        return false;
    }
    if (exists) {
        doc->read_kvd_text(text, doc->inq_kvd_path().str());
    }
    return true;
}

bool DocumentFolder::write_kvd(KRVFile* doc, const KRVFileReferenceList* drawings_read,
                               KRVString* message, int* added, const KRVFile* as_read,
                               KRVString* unlisted) {
    if (added) {
        *added = 0;
    }
    if (unlisted) {
        *unlisted = KRVString();
    }
    const KRVString folder = doc->inq_local_path();
    std::string text;
    bool exists = false;
    if (!read_sound_text(folder, &text, &exists, message)) {
        return false;
    }
    std::unique_ptr<KRVFileReferenceList> ours = doc->inq_reference_list_value("Drawings");
    if (!ours) {
        ours = std::make_unique<KRVFileReferenceList>();
    }
    if (exists) {
        KRVFile on_disk(folder, false, false);
        on_disk.read_kvd_text(text, doc->inq_kvd_path().str());
        if (as_read) {
            merge_unchanged(doc, *as_read, on_disk);
        }
        if (auto now = on_disk.inq_reference_list_value("Drawings")) {
            for (const KRVFileReference& r : *now) {
                const KRVFile& target = r.inq_target();
                if (target.inq_null() || ours->includes(target) ||
                    (drawings_read && drawings_read->includes(target))) {
                    continue;
                }
                ours->add(KRVFileReference(*doc, target, r.inq_key()));
                if (added) {
                    ++*added;
                }
            }
        }
    }
    doc->set_reference_list_value("Drawings", *ours);
    KRVString reason;
    if (makedirpath(folder, 0777) == krv_makedir_failed) {
        if (message) {
            *message =
                KRVString("Could not save ") + doc->inq_kvd_path() + ": the folder cannot be made";
        }
        return false;
    }
    // Never through a link (write_kvd refused one above; one planted since
    // goes, so the new file takes its place).
    if (inq_file_is_symlink(doc->inq_kvd_path())) {
        krv_delete_file(doc->inq_kvd_path());
    }
    if (!krv_write_file_atomically(doc->inq_kvd_path(), doc->inq_kvd_text(), &reason)) {
        if (message) {
            *message = KRVString("Could not save ") + doc->inq_kvd_path() + ": " + reason;
        }
        return false;
    }
    remove_leftover_drawings(*doc, unlisted);
    // A kvd temporary beside it was left by a save killed mid-write: with
    // the lock held no other save is writing one.
    if (KRVFolderLock::inq_held_exclusively(folder)) {
        std::vector<std::string> temporaries;
        if (DIR* dir = opendir(folder.str().c_str())) {
            while (dirent* e = readdir(dir)) {
                if (DrawingFolder::is_kvd_temporary(e->d_name)) {
                    temporaries.emplace_back(e->d_name);
                }
            }
            closedir(dir);
        }
        for (const std::string& name : temporaries) {
            const KRVString p = KRVFileUtilities::local_get_subfile(folder, KRVString(name));
            if (inq_is_regular_file_itself(p)) {
                krv_delete_file(p);
            }
        }
    }
    return true;
}

int DocumentFolder::remove_leftover_drawings(const KRVFile& doc, KRVString* kept) {
    return look_at_unlisted(doc, true, kept);
}

KRVString DocumentFolder::inq_kept_unlisted(const KRVFile& doc) {
    KRVString kept;
    look_at_unlisted(doc, false, &kept);
    return kept;
}

int DocumentFolder::look_at_unlisted(const KRVFile& doc, bool remove, KRVString* kept) {
    if (kept) {
        *kept = KRVString();
    }
    const KRVString folder = doc.inq_local_path();
    std::unique_ptr<KRVFileReferenceList> listed = doc.inq_reference_list_value("Drawings");
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.str().c_str())) {
        while (dirent* e = readdir(dir)) {
            const std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".drw") == 0) {
                names.push_back(n);
            }
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    int removed = 0;
    std::string told;
    for (const std::string& n : names) {
        const KRVString path = KRVFileUtilities::local_get_subfile(folder, KRVString(n));
        const KRVFile file(path, false, false);
        // Listed (paths compared once resolved), a link, or a drawing this
        // program holds (one being added, one an undo may bring back): not
        // a leftover of anyone's.
        if ((listed && listed->includes(file)) || inq_file_is_symlink(path) ||
            !inq_is_directory(path) || !KRVFileUtilities::is_inside(path, folder) ||
            DrawingProvider::inq_id_for(file) >= 0) {
            continue;
        }
        if (g_look_observer) {
            g_look_observer(path, false);
        }
        std::string why;
        if (remove ? DrawingFolder::remove_if_leftover(path, &why)
                   : DrawingFolder::inq_is_leftover(path, &why)) {
            // Gone now, or going with the next save unless another program
            // is still adding a drawing there: nothing to tell either way.
            removed += remove ? 1 : 0;
            continue;
        }
        if (g_look_observer) {
            g_look_observer(path, true);
        }
        // Another program cleaning the document removed it meanwhile: its
        // lock, held for the removal, read as "in use", or the folder no
        // longer one. Nothing is left to keep.
        if (is_gone(path)) {
            continue;
        }
        const KRVString kvd = KRVFileUtilities::local_get_subfile(path, KRVString("kvd"));
        if (inq_file_exists(kvd) || inq_file_is_symlink(kvd)) {
            KRVString problem;
            const std::unique_ptr<Drawing> d = DrawingFolder::load_unlisted(file, &problem);
            // A whole drawing that only the list leaves out is named when
            // the document is opened (DrawingListUtils::unlisted_drawings).
            if (!d->inq_is_missing() && d->inq_process_status() >= 0) {
                continue;
            }
            why = d->inq_is_missing()
                      ? problem.str()
                      : "a drawing named \"" + d->inq_name().str() + "\" that was never scanned";
        } else if (why == "it is in use") {
            why = "no drawing yet: another program is adding one there, or saving it";
        } else {
            why = "no drawing (it has no kvd), kept since " + why;
        }
        told += "\n'" + n + "': " + why;
    }
    if (kept && !told.empty()) {
        *kept = KRVString(folder.str() +
                          " holds folders its list of drawings does not name; they are kept as "
                          "they are:" +
                          told);
    }
    return removed;
}
