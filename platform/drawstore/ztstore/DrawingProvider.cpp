/*
 * Holds the open drawings in a map by id and counts who needs them: loads for lasting references,
 * borrows for lends between lock and unlock. An entry is destroyed when both counts are zero, by
 * whichever of release and unlock comes last. Its pixels may be absent meanwhile: lock reads them
 * back through the loader, and enforce_cache drops those of the least recently used clean drawings
 * when the total passes the limit. All this state sits in one Store without a mutex, so calls
 * belong on one thread.
 */
#include "platform/drawstore/ztstore/DrawingProvider.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/FolderDrawingLoader.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVReporting.h"

namespace fs = std::filesystem;

namespace {

struct Entry {
    std::unique_ptr<Drawing> drawing;
    int loads = 0;
    int borrows = 0;
    // False means that only the header is in memory. Placeholders and failed reads count as true,
    // so that later locks do not try the read again.
    bool pixels = true;
    unsigned read_count = 0;     // modification count when the pixels were read
    unsigned long last_use = 0;  // for dropping the least recently used first
    // The entry holds one reference to each, given back when the set is replaced or the drawing is
    // destroyed.
    std::vector<PalTemplate*> templates;
    // The canonical form of the folder path, and the path it was made from.
    std::string key_path;
    // Empty for a drawing without a folder, which enforce_cache therefore never drops: its pixels
    // could not be read back.
    std::string key;
};

struct Store {
    std::map<int, Entry> entries;
    ChangeMngr* mngr = nullptr;
    const DrawingFunc* funcs = nullptr;
    // Not owned; null stands for the built-in loader.
    DrawingLoader* loader = nullptr;
    // 0 leaves the limit to the DrawingCacheMB default.
    std::size_t limit_override = 0;
    unsigned long tick = 0;
    // Counts misuse of the reference and borrow calls, not files that failed to load.
    int reports = 0;
};

Store& store() {
    static Store s;
    return s;
}

DrawingLoader& loader() {
    static FolderDrawingLoader builtin;
    Store& s = store();
    return s.loader ? *s.loader : builtin;
}

// Brings different spellings of one folder to the same text: "/a/./1.drw" becomes "/a/1.drw", and
// links are resolved. The weak form also takes a path whose end does not exist yet; on an error
// the path is used as given.
std::string canonical(const KRVString& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(path.str(), ec);
    return ec ? path.str() : p.string();
}

// The canonical form asks the file system, and find_file wants it for entry after entry, so it is
// made again only when the drawing's path has changed, as when insert_drawing or a save gives it a
// folder.
const std::string& key_of(Entry& e) {
    const KRVFile* f = e.drawing->inq_file();
    const std::string path = (f && !f->inq_null()) ? f->inq_local_path().str() : std::string();
    if (path != e.key_path) {
        e.key_path = path;
        e.key = path.empty() ? std::string() : canonical(KRVString(path));
    }
    return e.key;
}

Entry* find(int id) {
    auto& entries = store().entries;
    auto it = entries.find(id);
    return it == entries.end() ? nullptr : &it->second;
}

int find_file(const KRVFile& f) {
    if (f.inq_null()) {
        return -1;
    }
    const std::string key = canonical(f.inq_local_path());
    for (auto& [id, e] : store().entries) {
        if (key_of(e) == key) {
            return id;
        }
    }
    return -1;
}

void count_report() {
    ++store().reports;
}

void release_templates(Entry& e) {
    for (PalTemplate* t : e.templates) {
        PalTemplate::release_template(t);
    }
    e.templates.clear();
}

void destroy(int id) {
    auto& entries = store().entries;
    auto it = entries.find(id);
    if (it == entries.end()) {
        return;
    }
    // The drawing goes first: its templates must outlive it.
    std::unique_ptr<Drawing> d = std::move(it->second.drawing);
    std::vector<PalTemplate*> held = std::move(it->second.templates);
    // The entry leaves the map before the drawing is deleted, so a call made from the drawing's
    // destructor no longer finds this id.
    entries.erase(it);
    d.reset();
    for (PalTemplate* t : held) {
        PalTemplate::release_template(t);
    }
}

void release_entry(int id, Entry& e) {
    if (e.loads <= 0) {
        KRV_REPORT_ERROR() << "release_drawing of drawing " << id
                           << " below zero load references.\n";
        count_report();
        return;
    }
    // destroy ends the life of e as well, so neither this function nor its callers may use the
    // entry afterwards. While a borrow is out, the entry stays until unlock.
    if (--e.loads == 0 && e.borrows == 0) {
        destroy(id);
    }
}

void read_pixels(int id, Entry& e) {
    if (e.pixels) {
        return;
    }
    KRVString message;
    if (!loader().load_pixels(*e.drawing, &message)) {
        KRV_REPORT_ERROR() << message.str() << "\n";
        // What could not be read must never be written back over the folder.
        e.drawing->set_is_editable(false);
        e.drawing->set_load_problem(message);
    }
    (void)id;
    e.pixels = true;
    // Taken after the read, so that changes the read itself makes to the count do not pass for
    // edits.
    e.read_count = e.drawing->inq_modification_count();
}

// Drops pixels until the total fits, sparing keep, the drawing being opened or lent. With a limit
// of 100, keep at 30, one drawing of 60 last used at tick 5 and one of 50 at tick 2, the total of
// 140 falls to 90 by dropping the 50.
void enforce_cache(int keep) {
    Store& s = store();
    const std::size_t limit = DrawingProvider::inq_cache_limit_bytes();
    std::size_t total = DrawingProvider::inq_cached_bytes();
    std::vector<int> refused;
    while (total > limit) {
        int victim = -1;
        unsigned long oldest = 0;
        for (auto& [id, e] : s.entries) {
            // Only pixels nobody is using and that load_pixels can bring back unchanged may go.
            // The modification count catches a change that the dirty flag does not show.
            if (id == keep || !e.pixels || e.borrows > 0 || e.drawing->inq_dirty() ||
                e.drawing->inq_modification_count() != e.read_count || key_of(e).empty() ||
                DrawingProvider::inq_is_placeholder(*e.drawing)) {
                continue;
            }
            // Without this list a drawing the loader will not drop would be picked again for ever.
            if (std::find(refused.begin(), refused.end(), id) != refused.end()) {
                continue;
            }
            if (victim < 0 || e.last_use < oldest) {
                victim = id;
                oldest = e.last_use;
            }
        }
        // Nothing more can go, so the total may stay over the limit.
        if (victim < 0) {
            return;
        }
        Entry& e = s.entries[victim];
        const std::size_t bytes = loader().pixel_bytes(*e.drawing);
        if (!loader().drop_pixels(*e.drawing)) {
            refused.push_back(victim);
            continue;
        }
        e.pixels = false;
        // The sizes are unsigned; stopping at 0 keeps the total from wrapping round to a huge
        // number.
        total = bytes > total ? 0 : total - bytes;
    }
}

Drawing* open_func(KRVFile* file, ChangeMngr* undo) {
    std::unique_ptr<KRVFile> owned(file);
    if (!owned) {
        return nullptr;
    }
    // The loader takes the file over, so a copy is kept for the placeholder needed when it answers
    // null.
    KRVFile copy = *owned;
    KRVString message;
    std::unique_ptr<Drawing> d = loader().load(std::move(owned), undo, true, &message);
    if (!d || d->inq_is_missing()) {
        KRV_REPORT_ERROR() << message.str() << "\n";
    }
    if (d) {
        return d.release();
    }
    return DrawingProvider::make_placeholder(new KRVFile(copy), undo);
}

Drawing* empty_func(KRVFile* file, ChangeMngr* undo) {
    // A null file still becomes an empty handle, because insert_drawing refuses a drawing without
    // one.
    return new Drawing(nullptr, file ? file : new KRVFile(), undo, nullptr);
}

Drawing* duplicate_func(KRVFile* file, ChangeMngr* undo) {
    if (!file) {
        return nullptr;
    }
    // Reads the folder anew without asking the store, so the copy is separate from a drawing
    // already open on that folder.
    Drawing* d = open_func(file, undo);
    // The copy is the caller's own: it leaves the source's folder, keeping
    // the key-values, and DrawingListUtils::insert_drawing places it.
    if (KRVFile* f = d->inq_file4readwrite()) {
        f->set_local_path(KRVString());
    }
    if (!DrawingProvider::inq_is_placeholder(*d)) {
        d->set_dirty(true);
    }
    return d;
}

// The order carries the meaning: 0 opens, 1 makes an empty drawing, 2 duplicates.
// set_drawing_funcs swaps the whole table, and null brings this one back.
const DrawingFunc builtin_funcs[3] = {open_func, empty_func, duplicate_func};

}  // namespace

Drawing* DrawingProvider::lock(int id) {
    Entry* e = find(id);
    if (!e) {
        return nullptr;
    }
    // A failed read does not refuse the lend: the drawing goes out not editable, with its load
    // problem set.
    read_pixels(id, *e);
    ++e->borrows;
    e->last_use = ++store().tick;
    enforce_cache(id);
    return e->drawing.get();
}

void DrawingProvider::unlock(int id) {
    Entry* e = find(id);
    // No report here: delete_our_objects destroys even lent drawings, and their unlock may still
    // follow.
    if (!e) {
        return;
    }
    if (e->borrows <= 0) {
        KRV_REPORT_ERROR() << "unlock of drawing " << id << " without a lock.\n";
        count_report();
        return;
    }
    if (--e->borrows == 0 && e->loads == 0) {
        destroy(id);
    }
}

int DrawingProvider::get_drawing(const KRVFile& f, bool load) {
    if (f.inq_null()) {
        return -1;
    }
    const int known = find_file(f);
    if (known >= 0) {
        Entry& e = store().entries[known];
        ++e.loads;
        if (load) {
            // An entry opened earlier with its header only gets its pixels now.
            read_pixels(known, e);
            enforce_cache(known);
        }
        return known;
    }
    KRVString message;
    std::unique_ptr<Drawing> d =
        loader().load(std::make_unique<KRVFile>(f), store().mngr, load, &message);
    bool pixels = load;
    if (!d || d->inq_is_missing()) {
        KRV_REPORT_ERROR() << message.str() << "\n";
    }
    if (!d) {
        d.reset(make_placeholder(new KRVFile(f), store().mngr));
    }
    if (d->inq_is_missing()) {
        // Keeps read_pixels from asking the loader for the pixels of a placeholder.
        pixels = true;
        d->set_load_problem(message);
    }
    const int id = d->inq_id();
    Entry& e = store().entries[id];
    e.drawing = std::move(d);
    e.loads = 1;
    e.pixels = pixels;
    e.read_count = e.drawing->inq_modification_count();
    e.last_use = ++store().tick;
    if (pixels) {
        enforce_cache(id);
    }
    return id;
}

void DrawingProvider::release_drawing(const KRVFile& f) {
    const int id = find_file(f);
    if (id < 0) {
        KRV_REPORT_ERROR() << "release_drawing of " << f.inq_local_path().str()
                           << ", which is not loaded.\n";
        count_report();
        return;
    }
    release_entry(id, store().entries[id]);
}

void DrawingProvider::release_drawing_id(int id) {
    Entry* e = find(id);
    if (!e) {
        KRV_REPORT_ERROR() << "release_drawing of drawing " << id << ", which is not loaded.\n";
        count_report();
        return;
    }
    release_entry(id, *e);
}

int DrawingProvider::adopt(Drawing* d) {
    if (!d) {
        return -1;
    }
    const int id = d->inq_id();
    // A held drawing gains only a reference. Resetting the owner to the pointer it already has
    // would delete the drawing.
    if (Entry* e = find(id)) {
        ++e->loads;
        return id;
    }
    Entry& e = store().entries[id];
    e.drawing.reset(d);
    e.loads = 1;
    e.read_count = d->inq_modification_count();
    e.last_use = ++store().tick;
    enforce_cache(id);
    return id;
}

const DrawingFunc* DrawingProvider::inq_drawing_funcs() {
    return store().funcs ? store().funcs : builtin_funcs;
}

void DrawingProvider::set_drawing_funcs(const DrawingFunc* funcs) {
    store().funcs = funcs;
}

const DrawingFunc* DrawingProvider::inq_builtin_drawing_funcs() {
    return builtin_funcs;
}

void DrawingProvider::set_change_mngr(ChangeMngr* mngr) {
    store().mngr = mngr;
}

ChangeMngr* DrawingProvider::inq_change_mngr() {
    return store().mngr;
}

void DrawingProvider::set_loader(DrawingLoader* l) {
    store().loader = l;
}

DrawingLoader* DrawingProvider::inq_loader() {
    return &loader();
}

Drawing* DrawingProvider::make_placeholder(KRVFile* file, ChangeMngr* undo) {
    return Drawing::make_missing(file, undo).release();
}

bool DrawingProvider::inq_is_placeholder(const Drawing& d) {
    return d.inq_is_missing();
}

bool DrawingProvider::save_drawing(Drawing& d, bool all, KRVString* message) {
    // Answers success without writing, so the folder that could not be read is left as it is.
    if (inq_is_placeholder(d)) {
        return true;
    }
    return all ? loader().save_all(d, message) : loader().save(d, message);
}

bool DrawingProvider::erase_drawing(Drawing& d, KRVString* message) {
    return loader().erase(d, message);
}

void DrawingProvider::delete_our_objects() {
    Store& s = store();
    for (auto& [id, e] : s.entries) {
        if (e.borrows > 0) {
            KRV_REPORT_ERROR() << "delete_our_objects with drawing " << id << " still lent ("
                               << e.borrows << ").\n";
            count_report();
        }
    }
    // destroy erases from the map, so the first entry is fetched afresh each time instead of
    // stepping an iterator. Pointers from lock are dead after this.
    while (!s.entries.empty()) {
        destroy(s.entries.begin()->first);
    }
    s.mngr = nullptr;
}

// Takes over the caller's references in either case: they replace the entry's old ones, or are
// given back at once when the id is unknown.
void DrawingProvider::hold_templates(int id, std::vector<PalTemplate*> templates) {
    Entry* e = find(id);
    if (!e) {
        for (PalTemplate* t : templates) {
            PalTemplate::release_template(t);
        }
        return;
    }
    release_templates(*e);
    e->templates = std::move(templates);
}

// Counts nothing and reads no pixels: the pointer is good only while the entry lives, and the
// pixels may be absent.
Drawing* DrawingProvider::inq_header(int id) {
    Entry* e = find(id);
    return e ? e->drawing.get() : nullptr;
}

void DrawingProvider::hold_template(int id, PalTemplate* t) {
    Entry* e = find(id);
    if (!e) {
        PalTemplate::release_template(t);
        return;
    }
    e->templates.push_back(t);
}

bool DrawingProvider::retain(int id) {
    Entry* e = find(id);
    if (!e) {
        return false;
    }
    // Has to be matched by a release_drawing_id, like the reference from get_drawing.
    ++e->loads;
    return true;
}

bool DrawingProvider::inq_is_loaded(int id) {
    return find(id) != nullptr;
}

int DrawingProvider::inq_load_count(int id) {
    const Entry* e = find(id);
    return e ? e->loads : 0;
}

int DrawingProvider::inq_borrow_count(int id) {
    const Entry* e = find(id);
    return e ? e->borrows : 0;
}

bool DrawingProvider::inq_has_pixels(int id) {
    const Entry* e = find(id);
    return e && e->pixels;
}

int DrawingProvider::inq_num_drawings() {
    return static_cast<int>(store().entries.size());
}

int DrawingProvider::inq_id_for(const KRVFile& f) {
    return find_file(f);
}

int DrawingProvider::inq_count_reports() {
    return store().reports;
}

std::size_t DrawingProvider::inq_cache_limit_bytes() {
    if (store().limit_override) {
        return store().limit_override;
    }
    int mb = KRVDefaults::inq_default("DrawingCacheMB", 1024);
    if (mb < 1) {
        mb = 1;
    }
    // Megabytes to bytes, widened first so that the shift does not overflow int: 1024 gives
    // 1073741824, and a setting below 1 counts as 1, or 1048576.
    return static_cast<std::size_t>(mb) << 20;
}

void DrawingProvider::set_cache_limit_bytes(std::size_t bytes) {
    store().limit_override = bytes;
}

std::size_t DrawingProvider::inq_cached_bytes() {
    std::size_t total = 0;
    for (auto& [id, e] : store().entries) {
        if (e.pixels) {
            total += loader().pixel_bytes(*e.drawing);
        }
    }
    return total;
}
