/*
 * Works on a document's drawings by their ids in the list, reaching them through DrawingProvider.
 * Names and missing state can be read from inq_header, which counts nothing; work on layers,
 * images or status goes through a DrawingBorrow, held no longer than that work. A load reference
 * taken by get_drawings or insert_drawing stands behind each list entry until release_drawings
 * gives it back, so an id and its reference must be added and dropped together.
 */
#include "platform/drawstore/ztstore/DrawingListUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/drawstore/ztstore/DocumentFolder.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/DrawingFolder.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/ProcessParams.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFileUtilities.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/krvlib/Vector2.h"
#include "platform/rasterkit/KRVPixmap.h"

namespace fs = std::filesystem;

std::unique_ptr<DrawingList> DrawingListUtils::get_drawings(const KRVFileReferenceList* refs,
                                                            bool load) {
    auto list = std::make_unique<DrawingList>(DrawingProvider::inq_change_mngr());
    if (refs) {
        for (const KRVFileReference& r : *refs) {
            const int id = DrawingProvider::get_drawing(r.inq_target(), load);
            // Only a null reference gets -1 from get_drawing itself; an unreadable folder gets a
            // placeholder with an id of its own and is listed.
            if (id < 0) {
                continue;
            }
            list->insert(id, list->size());
            DrawingProvider::inq_header(id)->add_parent(list.get());
        }
    }
    // The inserts above marked the list dirty, yet filling it from the document is no edit.
    list->set_dirty_no_inform(false);
    return list;
}

bool DrawingListUtils::save_drawings(DrawingList* list, KRVString* message) {
    if (!list) {
        return true;
    }
    bool ok = true;
    for (int i = 0; i < list->size(); ++i) {
        const int id = list->inq_id(i);
        Drawing* header = DrawingProvider::inq_header(id);
        if (!header || DrawingProvider::inq_is_placeholder(*header)) {
            continue;
        }
        // A clean drawing whose folder is not on disk yet is written too.
        const KRVFile* file = header->inq_file();
        std::error_code ec;
        // An error from exists reads as absent, so a drawing whose kvd cannot be examined is
        // written rather than passed over.
        if (!header->inq_dirty() && file && !file->inq_null() &&
            fs::exists(file->inq_kvd_path().str(), ec)) {
            continue;
        }
        DrawingBorrow d(id);
        KRVString why;
        if (!DrawingProvider::save_drawing(*d.get(), false, &why)) {
            KRV_REPORT_ERROR() << why.str() << "\n";
            // ok is true only until the first failure, so later ones are reported but do not
            // replace the message.
            if (ok && message) {
                *message = why;
            }
            ok = false;
        }
    }
    return ok;
}

void DrawingListUtils::release_drawings(DrawingList* list) {
    if (!list) {
        return;
    }
    std::vector<int> ids;
    for (int i = 0; i < list->size(); ++i) {
        ids.push_back(list->inq_id(i));
    }
    for (int id : ids) {
        // The parent link goes before the reference, because giving back the last load reference
        // of a drawing nobody borrows destroys it.
        if (Drawing* d = DrawingProvider::inq_header(id)) {
            d->remove_parent(list);
        }
        DrawingProvider::release_drawing_id(id);
    }
    // Taken from the end so that no ids shift. Each removal marks the list dirty, hence the reset
    // after the loop.
    while (list->size() > 0) {
        list->remove_at(list->size() - 1);
    }
    list->set_dirty_no_inform(false);
}

void DrawingListUtils::check_and_repair_reg(DrawingList* list) {
    if (!list) {
        return;
    }
    for (int i = 0; i < list->size(); ++i) {
        DrawingBorrow d(list->inq_id(i));
        if (!d) {
            continue;
        }
        const RegionLayerSet* layers = d->inq_layers();
        const int want = layers ? layers->inq_num_reg_layers() : 0;
        RegInfoArray* info = d->inq_reg_info4readwrite();
        const int had = info->size();
        if (had == want) {
            continue;
        }
        // Entries within both counts stay as they are: with 3 entries and 1 layer, entries 2 and 1
        // go; with 1 entry and 3 layers, two default entries are added.
        while (info->size() < want) {
            info->add(RegInfoArray::RegInfo{});
        }
        while (info->size() > want) {
            info->remove(info->size() - 1);
        }
        KRV_REPORT_ERROR() << "Drawing " << d->inq_name().str() << " had " << had
                           << " reg entries for " << want << " reg layers; repaired.\n";
    }
}

int DrawingListUtils::inq_process_status(const DrawingList* list, int pos) {
    if (!list) {
        return -1;
    }
    // A position outside the list becomes id -1 and so an empty borrow; the answer is then the
    // same -1 that an unscanned drawing gives.
    DrawingBorrow d(list->inq_id(pos));
    return d ? d->inq_process_status() : -1;
}

int DrawingListUtils::inq_number_of_unscanned_drawings(const DrawingList* list) {
    int n = 0;
    for (int i = 0; list && i < list->size(); ++i) {
        const Drawing* d = DrawingProvider::inq_header(list->inq_id(i));
        // Without a header nothing can say that the drawing is missing, so its negative status
        // alone counts it.
        if (inq_process_status(list, i) < 0 && (d == nullptr || !d->inq_is_missing())) {
            ++n;
        }
    }
    return n;
}

KRVString DrawingListUtils::damaged_drawings(const DrawingList* list) {
    std::string text;
    for (int i = 0; list && i < list->size(); ++i) {
        const Drawing* d = DrawingProvider::inq_header(list->inq_id(i));
        if (d == nullptr || !d->inq_is_missing()) {
            continue;
        }
        std::string name = d->inq_name().str();
        const std::string folder = d->inq_location().str();
        if (name.empty()) {
            // "/doc/7.drw" gives "7.drw". Without a slash find_last_of gives npos, npos + 1 wraps
            // to 0 and the whole text is the name.
            name = folder.substr(folder.find_last_of('/') + 1);
        }
        std::string why = d->inq_load_problem().str();
        if (why.empty()) {
            why = "Could not read " + folder;
        }
        text += "\n'" + name + "': " + why;
    }
    if (text.empty()) {
        return KRVString();
    }
    return KRVString("These drawings could not be read and are left as they are:" + text);
}

KRVString DrawingListUtils::unlisted_drawings(const KRVFile& doc) {
    namespace fs = std::filesystem;
    if (doc.inq_null()) {
        return KRVString();
    }
    const std::unique_ptr<KRVFileReferenceList> listed = doc.inq_reference_list_value("Drawings");
    std::vector<std::string> folders;
    std::error_code ec;
    // A document folder that cannot be opened ends the walk at once. increment sets ec anew, so an
    // entry that is_directory could not examine does not stop the walk.
    for (fs::directory_iterator it(doc.inq_local_path().str(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path p = it->path();
        if (p.extension() == ".drw" && !it->is_symlink(ec) && it->is_directory(ec)) {
            folders.push_back(p.string());
        }
    }
    // Directory order is unspecified; sorting keeps the message the same from one opening to the
    // next. It goes by characters, so 10.drw comes before 2.drw.
    std::sort(folders.begin(), folders.end());
    std::string text;
    for (const std::string& folder : folders) {
        const KRVFile file(KRVString(folder), false, false);
        if (listed && listed->includes(file)) {
            continue;
        }
        KRVString why;
        const std::unique_ptr<Drawing> d = DrawingFolder::load_unlisted(file, &why);
        if (!d || d->inq_is_missing() || d->inq_process_status() < 0) {
            continue;
        }
        text += "\n'" + fs::path(folder).filename().string() + "' (" + d->inq_name().str() + ")";
    }
    std::string told;
    if (!text.empty()) {
        told = doc.inq_local_path().str() +
               " holds drawings its list does not name; they are kept as they are (a scan "
               "stopped before the list was saved, or another program has not saved its "
               "list yet):" +
               text;
    }
    // The folders a save keeps are told as the document opens too, so
    // that the programs need not tell of them at every automatic save.
    const KRVString kept = DocumentFolder::inq_kept_unlisted(doc);
    if (!kept.str().empty()) {
        // The empty line stands only between two texts, not before a lone one.
        told += (told.empty() ? "" : "\n\n") + kept.str();
    }
    return KRVString(told);
}

int DrawingListUtils::insert_drawing(DrawingList* list, int pos, const KRVString& name, Drawing* d,
                                     const KRVFile& doc) {
    if (!d) {
        return -1;
    }
    KRVFile* file = d->inq_file4readwrite();
    if (!list || !file) {
        KRV_REPORT_ERROR() << "A drawing without a file handle cannot be listed.\n";
        // d is this function's to delete only while the store does not hold it. A stored drawing
        // belongs to its entry, which a delete here would leave with a dead pointer.
        if (!DrawingProvider::inq_is_loaded(d->inq_id())) {
            delete d;
        }
        return -1;
    }
    if (file->inq_null()) {
        if (doc.inq_null()) {
            KRV_REPORT_ERROR() << "A drawing cannot be placed in a document without a path.\n";
            if (!DrawingProvider::inq_is_loaded(d->inq_id())) {
                delete d;
            }
            return -1;
        }
        // With 1.drw on disk and 2.drw the folder of a stored drawing that is not on disk yet, the
        // loop settles on 3.drw.
        for (int n = 1;; ++n) {
            const KRVString path =
                KRVFileUtilities::local_get_subfile(doc.inq_local_path(), KRVString(n) + ".drw");
            std::error_code ec;
            // symlink_status does not follow links, so a link that leads nowhere still counts as
            // taken, just as mkdir would refuse its name.
            if (fs::exists(fs::symlink_status(path.str(), ec)) ||
                DrawingProvider::inq_id_for(KRVFile(path, false, false)) >= 0) {
                continue;
            }
            // The folder is made now, exclusively, so that another program
            // adding a drawing to the same document meanwhile takes the
            // next number instead of saving over this one. A document not
            // on disk yet has no other program adding to it.
            const bool made = ::mkdir(path.c_str(), 0777) == 0;
            // Only a taken name moves on to the next number. Any other failure, such as a document
            // folder that does not exist, keeps this path without a folder; higher numbers would
            // fail the same way and the loop would not end.
            if (!made && errno == EEXIST) {
                continue;
            }
            file->set_local_path(path);
            // Held until the drawing's first save, so that another
            // program's save of the document does not take the empty
            // folder for one a stopped program left (it went if that
            // happened before the hold: the next number is taken).
            if (made && !DrawingFolder::claim_new_folder(*d)) {
                continue;
            }
            break;
        }
        d->set_dirty(true);
    }
    const int open = DrawingProvider::inq_id_for(*file);
    // A drawing the store holds already finds itself here, so only a different id is a clash.
    if (open >= 0 && open != d->inq_id()) {
        // Two drawings over one folder would overwrite each other's saves:
        // the one the store holds is listed instead.
        KRV_REPORT_ERROR() << "Drawing folder " << file->inq_local_path().str()
                           << " is open already as drawing " << open << "; that one is listed.\n";
        // file was obtained from d, so nothing below this delete may use it.
        if (!DrawingProvider::inq_is_loaded(d->inq_id())) {
            delete d;
        }
        d = DrawingProvider::inq_header(open);
    }
    // When the stored drawing took d's place above, it is that one which gets the new name.
    if (!(name == d->inq_name())) {
        d->apply_name(name);
    }
    // adopt makes the store the owner of a new drawing, or adds a load reference to one it holds.
    // Either way this entry gets the one reference that release_drawings later gives back.
    const int id = DrawingProvider::adopt(d);
    list->insert(id, pos);
    d->add_parent(list);
    return id;
}

bool DrawingListUtils::set_drawing(DrawingList* list, int pos, Drawing* d) {
    // Owning d from the start lets each early return delete it.
    std::unique_ptr<Drawing> source(d);
    if (!list || !source) {
        return false;
    }
    DrawingBorrow target(list->inq_id(pos));
    if (!target) {
        return false;  // d goes with source
    }
    // Without this release, source would delete a drawing that the store's entry still owns.
    if (target.get() == source.get()) {
        // The list's own drawing: it stays the store's.
        source.release();
        return false;
    }
    Drawing* t = target.get();
    t->remove_processing();
    DrawingInfo* info = t->inq_info4readwrite();
    const DrawingInfo* from = source->inq_info4read();
    info->set_alignment(from->inq_alignment());
    info->set_orientation(from->inq_orientation());
    info->set_brightness(from->inq_brightness());
    info->set_contrast(from->inq_contrast());
    // The pegging is the user's choice for the drawing, not a property of
    // the new image (which always comes in at 0): a rescan keeps it.
    if (std::unique_ptr<KRVPixmap> grey = source->inq_grayscale(0)) {
        // The size has to be read before the next line, since grey is empty once release has
        // handed the pixmap over.
        const IntRect whole(grey->inq_height(), 0, 0, grey->inq_width());
        t->set_grayscale(grey.release(), whole, 0);
        // The source's layers are not copied. When it was processed, the target processes the new
        // image itself, with the default line threshold (128 when none is set) and the dpi that
        // came with the source.
        if (source->inq_is_processed()) {
            ProcessParams params;
            params.line_threshold = KRVDefaults::inq_default("ProcessLineThreshold", 128);
            params.dpi = from->inq_alignment().inq_dpi();
            t->process(params);
        }
    }
    // Lifts the bar that read_pixels puts on a drawing whose pixels could not be read; being dirty
    // then keeps save_drawings from passing over it as clean.
    t->set_is_editable(true);
    t->set_dirty(true);
    return true;
}

int DrawingListUtils::find_id(const DrawingList* list, int id) {
    return list ? list->index_of(id) : -1;
}

void DrawingListUtils::move_names(DrawingList* list, int from, int to, int n) {
    if (!list) {
        return;
    }
    // A start that is not negative also proves that from and from + n lie inside the list, which
    // the iterator sums below rely on. Names A B C D with from 0, to 3 and n 2 give start 1 and
    // end as C A B D, while the drawings keep their places.
    const int start = DrawingList::moved_start(list->size(), from, to, n);
    if (start < 0 || start == from) {
        return;
    }
    // All names are copied before one is set: writing them in place would overwrite names still to
    // be moved. An id without a drawing holds its place with an empty name.
    std::vector<KRVString> now;
    for (int i = 0; i < list->size(); ++i) {
        Drawing* d = DrawingProvider::inq_header(list->inq_id(i));
        now.push_back(d ? d->inq_name() : KRVString());
    }
    std::vector<KRVString> moved = now;
    std::vector<KRVString> block(moved.begin() + from, moved.begin() + from + n);
    moved.erase(moved.begin() + from, moved.begin() + from + n);
    moved.insert(moved.begin() + start, block.begin(), block.end());
    for (int i = 0; i < list->size(); ++i) {
        // Drawings outside the shifted stretch keep their names and are not touched.
        if (moved[static_cast<size_t>(i)] == now[static_cast<size_t>(i)]) {
            continue;
        }
        if (Drawing* d = DrawingProvider::inq_header(list->inq_id(i))) {
            d->set_name(moved[static_cast<size_t>(i)]);
        }
    }
}

int DrawingListUtils::find_first_name_failing_test(const DrawingList* list, const KRVString& name,
                                                   bool (*le)(const KRVString&, const KRVString&),
                                                   int from) {
    if (!list) {
        return 0;
    }
    // With le as "less or equal" on a sorted list this finds where name belongs: for names 1, 2, 4
    // and name 3 the test first fails at 4, so the answer is 2. Drawings without a header and a
    // null le fail nothing, and a from past the end gives the list's size.
    for (int i = std::max(from, 0); i < list->size(); ++i) {
        Drawing* d = DrawingProvider::inq_header(list->inq_id(i));
        if (d && le && !le(d->inq_name(), name)) {
            return i;
        }
    }
    return list->size();
}

KRVRectangle DrawingListUtils::inq_union_rectangle(const DrawingList* list,
                                                   KRVRectangle (*rect)(const Drawing*)) {
    KRVRectangle u;
    bool any = false;
    for (int i = 0; list && rect && i < list->size(); ++i) {
        DrawingBorrow d(list->inq_id(i));
        if (!d) {
            continue;
        }
        const KRVRectangle r = rect(d.get());
        // The first rectangle is taken as it is, so that whatever a default rectangle holds cannot
        // stretch the union. Later ones widen it: left and right of 0 to 10 and 5 to 20 give 0 to
        // 20.
        if (!any) {
            u = r;
            any = true;
            continue;
        }
        u.set_origin_and_corner(
            Vector2(std::min(u.inq_left(), r.inq_left()), std::min(u.inq_bottom(), r.inq_bottom())),
            Vector2(std::max(u.inq_right(), r.inq_right()), std::max(u.inq_top(), r.inq_top())));
    }
    return u;
}

KRVStringArray DrawingListUtils::names(const DrawingList* list) {
    KRVStringArray out;
    for (int i = 0; list && i < list->size(); ++i) {
        Drawing* d = DrawingProvider::inq_header(list->inq_id(i));
        // An unknown id adds an empty name, so that index i in the array stays position i in the
        // list.
        out.add(d ? d->inq_name() : KRVString());
    }
    return out;
}
