#pragma once
// DrawingFolder: a drawing's folder on disk ("<n>.drw"): reading it into a
// Drawing, saving a Drawing to it generation by generation, and erasing it.
//
// The folder holds "kvd" ("Name", "RefImages", "Models", "Format" = "1",
// "Generation" = "<g>"), "grey.<g>.tif" (8-bit, one channel, deflate, the
// dpi as resolution; absent while unscanned) and "layers.<g>" (see
// DrawingLayersFile; absent for a drawing with nothing but a name). Only the
// files of the generation the kvd names count; a save writes generation
// g + 1 under temporary names, renames them, syncs the folder, replaces the
// kvd, and only then deletes generation g and any stray generation, so a
// crash at any point leaves a kvd naming a complete generation.
//
// Loads hold the folder's lock ("Save.lock", KRVFolderLock) shared, saves
// exclusively, so a load never sees half a save and two saves never meet.
// A kvd that is empty, not a key-value file, cut short, written by a newer
// version (a later revision of the text, or a newer "Format"), or without
// "Format" or "Generation" while the folder holds part files is damaged:
// the drawing loads as a placeholder naming it, and a save over it stops
// before deleting anything.
//
// Drawing::load, save, save_all, erase and load_pixels call these; use those.
#include <memory>
#include <string>

#include "platform/krvlib/KRVString.h"

class ChangeMngr;
class Drawing;
class KRVFile;

class DrawingFolder {
  public:
    // The "Format" this version writes and the newest it reads.
    static constexpr int format_version = 1;

    static std::unique_ptr<Drawing> load(const KRVFile& folder, ChangeMngr* undo, bool pixels,
                                         KRVString* message);
    // The header of the drawing in a folder that no document lists, read
    // as load reads it, to tell the user what the folder holds; a folder
    // without a lock file is read without making one (nobody is using it),
    // so that it is left exactly as it was.
    static std::unique_ptr<Drawing> load_unlisted(const KRVFile& folder, KRVString* message);
    static bool load_pixels(Drawing& d, KRVString* message);
    static bool save(Drawing& d, bool all, KRVString* message);
    static bool erase(const Drawing& d, KRVString* message);

    // Whether path is a drawing folder: its canonical path (links resolved)
    // ends in ".drw", it is a folder and it holds a kvd with "Format".
    // *why (when given) says what is wrong otherwise.
    static bool is_drawing_folder(const KRVString& path, KRVString* why = nullptr);

    // Whether name is the temporary a kvd is written to before its rename
    // (".kvd.XXXXXX"): under the folder's lock, what a killed save left.
    static bool is_kvd_temporary(const std::string& name);

    // Holds d's folder, just made empty for it (insert_drawing), shared
    // until d's first save puts a kvd there, so that another program's
    // save of the document leaves the folder to it; a folder nobody holds
    // is what a program that ended before its save left. False (nothing
    // held) when the folder is gone or cannot be held now: another
    // program's save took it for such a leftover a moment before.
    static bool claim_new_folder(Drawing& d);

    // Removes path when it is what a program that ended before its drawing's
    // first save left behind, and nobody holds it (KRVFolderLock::
    // lock_if_free): a ".drw" folder (not a link) without a kvd that holds
    // nothing but regular files of the names a first save writes before its
    // kvd (grey.1.tif, layers.1, their temporaries, a kvd temporary) and its
    // lock file, or nothing at all. A folder holding anything else stays as
    // it was, no lock file made in it: a kvd, a file of the user's, a
    // folder, a link, or the parts of a later generation (a drawing saved
    // more than once whose kvd is gone: its scan and paint), as does one in
    // use. True when removed; false with *why (when given) saying what
    // keeps it: "it is in use", or a name it holds that a first save does
    // not write.
    static bool remove_if_leftover(const KRVString& path, std::string* why = nullptr);
    // Whether path holds only what remove_if_leftover removes, looked at
    // without its lock (another program may still be adding a drawing
    // there) and without making anything; false with *why as
    // remove_if_leftover says it.
    static bool inq_is_leftover(const KRVString& path, std::string* why = nullptr);

    // Tests only: the n-th file operation (write, rename, link, sync or
    // delete; counted from 1) from now on fails as a full disk would, once;
    // 0 turns the hook off. inq_file_operations counts operations since the
    // last set_fail_file_operation.
    static void set_fail_file_operation(int n);
    static int inq_file_operations();
    // Tests only: called before every file operation with its number and a
    // short name ("write kvd", ...); a test child may end itself there to
    // stand for a crash. Null turns it off.
    using OperationObserver = void (*)(int n, const char* what);
    static void set_operation_observer(OperationObserver fn);

  private:
    static std::unique_ptr<Drawing> read_folder(const KRVFile& folder, ChangeMngr* undo,
                                                bool pixels, KRVString* message,
                                                bool make_lock_file);
    // Why path is no leftover of a stopped first save (see
    // remove_if_leftover); empty when it is one.
    static std::string what_keeps(const KRVString& path);
    static bool read_folder_kvd(const KRVString& folder, KRVFile* file, int* generation,
                                std::string* file_name, std::string* why);
    // Reads the parts of generation d.m_generation; header false keeps the
    // header, notes and map already read and only adds the pixels.
    static bool read_parts(Drawing& d, bool pixels, bool header, std::string* file_name,
                           std::string* why);
    // Deletes the part files of every generation but current.
    static void remove_strays(const KRVString& path, int current);
    static std::string layers_bytes(const Drawing& d);
    // The save proper, under the folder's lock; save adds the folder's
    // claim around it.
    static bool write_generation(Drawing& d, bool all, KRVString* message);
};
