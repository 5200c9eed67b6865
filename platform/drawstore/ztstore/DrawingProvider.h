#pragma once
// DrawingProvider: the process-wide store of open drawings, by id.
//
// Two counts are kept apart for each drawing:
// - load references (get_drawing / release_drawing): a document holds one
//   per drawing it lists; the drawing stays in the store while any is held;
// - borrows (lock / unlock): a tool or canvas around each use. A drawing
//   whose last load reference goes while it is lent stays until the last
//   unlock.
// lock of an id the store does not hold (-1 included) answers null and
// counts nothing; unlock of such an id does nothing. A known id always
// lends, a missing placeholder included.
//
// A drawing whose folder cannot be read is a missing placeholder: unscanned
// (status -1), not editable, keeping its file and name, so that every listed
// id can be lent and no save drops it from a list. Saving a placeholder
// writes nothing.
//
// get_drawing with load false reads only the header (panels listing names);
// the pixel data is read at the first lock. The pixel data of a clean,
// unborrowed drawing that has not changed since it was read may be dropped
// when the cache passes the setting "DrawingCacheMB" (1024), and is read
// again at the next lock; a changed drawing is never dropped.
//
// Misuse of the counts (an unlock without a lock, a release of a drawing
// not loaded, delete_our_objects with borrows open) is reported with
// report_error naming the drawing, and counted (inq_count_reports) so that
// tests fail on it.
//
// Everything runs on the user-interface thread; nothing here locks.
#include <cstddef>
#include <vector>

#include "platform/drawstore/ztstore/DrawingFunc.h"
#include "platform/krvlib/KRVString.h"

class ChangeMngr;
class Drawing;
class DrawingLoader;
class KRVFile;
class PalTemplate;

class DrawingProvider {
  public:
    // Lends the drawing (reading its pixel data when it has none yet); null
    // for an id not in the store.
    static Drawing* lock(int id);
    static void unlock(int id);

    // The id of the drawing of f's folder, loading it when the store does
    // not hold it (compared canonically, so two spellings of one folder
    // give one drawing); one more load reference. load false reads only
    // the header until the first lock. An unreadable drawing comes back as
    // a missing placeholder (one report_error line naming the file). -1 for
    // a null file.
    static int get_drawing(const KRVFile& f, bool load);
    // Gives back one load reference of the drawing of f's folder.
    static void release_drawing(const KRVFile& f);
    // The same by id, for drawings without a folder.
    static void release_drawing_id(int id);
    // Puts a drawing made elsewhere (a scan, a copy) into the store with
    // one load reference, and answers its id; a drawing already held takes
    // one more load reference. -1 for null.
    static int adopt(Drawing* d);

    // The table of drawing functions ([0] open, [1] create empty, [2]
    // duplicate); the built-in one until set. Null restores it.
    static const DrawingFunc* inq_drawing_funcs();
    static void set_drawing_funcs(const DrawingFunc* funcs);
    // The built-in table: open and duplicate through the loader, placeholders
    // for unreadable folders.
    static const DrawingFunc* inq_builtin_drawing_funcs();
    // The undo manager drawings of the store are made on.
    static void set_change_mngr(ChangeMngr* mngr);
    static ChangeMngr* inq_change_mngr();

    // The loader of drawing folders (not owned); null restores the built-in
    // FolderDrawingLoader.
    static void set_loader(DrawingLoader* loader);
    static DrawingLoader* inq_loader();
    // A missing placeholder for file (taken over): unscanned, not editable,
    // named from the file's "Name", clean.
    static Drawing* make_placeholder(KRVFile* file, ChangeMngr* undo);
    // Whether d is a missing placeholder (Drawing::inq_is_missing).
    static bool inq_is_placeholder(const Drawing& d);

    // Writes the drawing through the loader (every part when all). A
    // placeholder writes nothing and answers true. False with *message
    // when the write failed; the drawing stays dirty.
    static bool save_drawing(Drawing& d, bool all, KRVString* message);
    // Deletes the drawing's folder through the loader (only a drawing
    // folder). False with *message when refused.
    static bool erase_drawing(Drawing& d, KRVString* message);

    // Store-internal: the drawing itself, without lending it or reading its
    // pixel data, for code that touches only its header (name, file, dirty
    // links). Null for an id not in the store.
    static Drawing* inq_header(int id);

    // Deletes every drawing (at the end of the program), reporting each one
    // still lent.
    static void delete_our_objects();

    // The shared templates a drawing's colours refer to: the store takes
    // over one reference of each, the caller's, and gives them back when
    // they are replaced by the next call or when the drawing is unloaded.
    static void hold_templates(int id, std::vector<PalTemplate*> templates);
    // Adds one reference (the caller's) to those held for the drawing.
    static void hold_template(int id, PalTemplate* t);
    // One more load reference of a drawing already in the store; false
    // (nothing counted) for an id it does not hold.
    static bool retain(int id);

    // State, for tests and checks.
    static bool inq_is_loaded(int id);
    static int inq_load_count(int id);
    static int inq_borrow_count(int id);
    static bool inq_has_pixels(int id);
    static int inq_num_drawings();
    // The id of the drawing held for f's folder, -1 when none.
    static int inq_id_for(const KRVFile& f);
    // How many misuses of the counts were reported so far.
    static int inq_count_reports();
    // The cache limit in bytes: set_cache_limit_bytes(0) goes back to the
    // setting "DrawingCacheMB".
    static std::size_t inq_cache_limit_bytes();
    static void set_cache_limit_bytes(std::size_t bytes);
    // Bytes of pixel data held by the drawings of the store.
    static std::size_t inq_cached_bytes();
};
