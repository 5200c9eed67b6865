#pragma once
// XSheetStoreController: the process-wide scene folder store.
//
// A scene is a folder of part files ("Scene.contents", "XSheet", ...). The
// store opens a scene folder (making it the process's current directory),
// opens its part files as object streams, and reports every file failure
// once to the user (alert titled "File Operation Failed") before refusing
// all further file work until its failed state is cleared.
//
// Saving safely. In tilde mode each part is written under its name followed
// by "~" and the old part stays untouched. save_finished then commits the
// save: it flushes the new files and the folder to the disk, puts the
// commit marker "Save.commit" (the list of parts written) in place with one
// atomic rename, renames every "~" file over its part with rename(2), and
// deletes the marker. Opening a folder finishes the renames of a committed
// save that was interrupted (the marker is still there), and a save whose
// marker never appeared leaves the old parts as they were; so a folder holds
// either the old or the new parts whole, whatever the point at which a save
// stopped. docs/scene-folder.md describes the protocol.
//
// Nothing the store writes or renames is reached through a symbolic link,
// since a scene folder may come from elsewhere: every part file and
// temporary is made new (whatever stood under its name, a link included, is
// removed first, and the file is created exclusively without following
// links), keeps the permission bits of the part it replaces, and a commit
// renames only regular files directly inside the folder. Parts are read only
// when they are regular files of the folder itself.
//
// Locking. A scene's load and save lock the folder first (lock_folder): a
// save holds the lock file "Save.lock" in the folder exclusively, a load
// shared (advisory locks of the open file, which other processes and other
// stores see alike), so a load waits for a save in progress, and the
// unfinished commit a load may complete is never the live commit of a
// running save. Waiters are served in turn, and the wait is bounded
// (set_lock_wait); then the store fails with one alert.
//
// Without tilde mode a part is written in place, and the previous contents
// are first moved to the name followed by ".CKP" (a checkpoint copy) unless
// that copy is newer than the part.
//
// Mode flags. The same object is the switchboard every separately saved
// part of a scene (sheet, columns, sub-columns, cells, cover sheet, assets,
// the scene itself) consults before it records a change, when it is asked
// whether it must be written, and when a save has finished:
//
//   mode 2  write all: every part answers that it needs saving;
//   mode 4  loading: set while a scene loads (informational);
//   mode 8  track changes: parts record their changes, and a save clears
//           their changed bit.
//
// A part keeps an int of dirty flags whose bit of value 1 means "changed
// since the last save"; the other bits are not used by the scene model.
//
// There is one instance, made by the first call of inq_xs_store_control()
// and kept to the end of the process. The model has no locks: use it from
// the thread that edits scenes.

#include <functional>
#include <string>
#include <vector>

#include "platform/krvlib/KRVLockFile.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVString.h"

class KRVIStream;
class KRVOStream;
class KRVStream;

class XSheetStoreController : public KRVObject {
  public:
    static constexpr int ModeWriteAll = 2;
    static constexpr int ModeLoading = 4;
    static constexpr int ModeTrackChanges = 8;
    // The bit of a part's dirty flags that means "changed since the last save".
    static constexpr int DirtyChanged = 1;

    // Folder modes of open_folder.
    static constexpr int FolderMustExist = 0;
    static constexpr int FolderMakeWhenMissing = 1;

    // The title of every alert the store shows.
    static constexpr const char* alert_title = "File Operation Failed";
    // The commit marker of a save in tilde mode, and the name it is written
    // under before it is put in place.
    static constexpr const char* commit_marker = "Save.commit";
    static constexpr const char* commit_marker_temp = "Save.commit~";
    // The lock file in a scene folder (empty; only its lock counts).
    static constexpr const char* lock_file_name = KRVLockFile::name;
    // How long lock_folder waits for another process at most, by default.
    static constexpr int default_lock_wait_ms = 10000;

    // Called before every file operation that changes the disk (making a
    // folder, opening, writing or closing a file for writing, flushing a
    // folder, renaming, deleting), with its number counted from 1 since the
    // hook was installed and a short description ("rename XSheet~"). When
    // it answers false the operation fails as if the system had refused it
    // with an input/output error. For tests of interrupted saves.
    using FileOperationHook = std::function<bool(int number, const KRVString& what)>;

    // A store in the starting mode (track changes), not failed, tilde
    // saving off, with no folder. Only the process-wide instance is used by
    // the model; tests may make their own.
    XSheetStoreController();
    ~XSheetStoreController() override;
    XSheetStoreController(const XSheetStoreController&) = delete;
    XSheetStoreController& operator=(const XSheetStoreController&) = delete;

    // --- Mode flags ---

    int inq_mode_flags() const { return m_mode_flags; }
    // Replaces the whole mode word.
    void set_mode_flags(int flags) { m_mode_flags = flags; }

    // Whether parts record their changes now (mode bit 8).
    bool update_dirty_flags() const;
    // Whether a part with these dirty flags must be written: its changed bit
    // is set, or the store writes everything (mode bit 2).
    bool check_needs_saving_flags(int flags) const;
    // A part's dirty flags after it has been saved: the changed bit cleared
    // when changes are tracked, otherwise the flags as they are.
    int clear_flags_after_save(int flags) const;

    // --- Folders ---

    // Makes path the root folder and the process's current directory.
    // Mode 0: the folder must exist; mode 1: it is made when missing. Then
    // finishes the renames of an interrupted committed save in it. False,
    // with the store failed and one alert, when the folder is missing (mode
    // 0), cannot be made (mode 1) or entered, or an interrupted save cannot
    // be finished. Any other mode reports the program error
    // "Undefined filemode\n" and answers false without failing the store.
    bool open_folder(const KRVString& path, int mode);
    // Locks the folder at path for this process: exclusive for a save, shared
    // for a load, waiting for another process's lock at most the lock wait.
    // Releases any lock held before. A save's folder that is missing is made
    // here (as open_folder would), a load's is left to open_folder to report.
    // True when locked, and also when the folder cannot be locked at all (no
    // lock file and none can be made: a folder only readable; a file system
    // without locks): such a folder is used unlocked. False,
    // with the store failed and one alert, when the wait runs out or the
    // folder cannot be made.
    bool lock_folder(const KRVString& path, bool exclusive);
    // Releases the lock of lock_folder; nothing when none is held.
    void unlock_folder();
    bool inq_folder_locked() const { return m_lock_fd >= 0; }
    // The longest wait of lock_folder, in milliseconds.
    void set_lock_wait(int milliseconds);

    // Moves the current path and the relative path one level up (not above
    // the root) and enters the current path.
    bool close_folder();
    // Current path = root, relative path = "."; enters the root when there
    // is one.
    void reset_current_path();
    const KRVString* inq_root_folder() const { return &m_root; }
    const KRVString* inq_current_path() const { return &m_current; }
    const KRVString* inq_relative_path() const { return &m_relative; }

    // --- Part files ---

    // Opens the part file name (relative to the current path) for reading.
    // Null when failed, when the file is missing (alert "Could not open the
    // file <name>.  Contact your system administrator.") or when it cannot
    // be read (the stream's own alert); the store is then failed.
    KRVIStream* open_load_file(const KRVString& name);
    // Opens the part file name for writing: in tilde mode name + "~" (and
    // name joins the list that save_finished renames), otherwise name itself
    // after its checkpoint copy. Null, with the store failed, on failure.
    KRVOStream* open_save_file(const KRVString& name);
    // Writes text as the part file name, in the same way as open_save_file
    // and close_stream together. False, with the store failed, on failure.
    bool save_text_file(const KRVString& name, const std::string& text);
    // Finishes and deletes a stream of open_load_file or open_save_file.
    // False (the store failed; a stream error shows the stream's own alert)
    // when the stream is null, the store has failed or the stream reports
    // an error. An output stream is flushed to the disk first.
    bool close_stream(KRVStream* stream);
    // Commits a save in tilde mode (see above) and empties the list. True
    // when there was nothing to do or every step succeeded; false, with the
    // store failed and one alert, otherwise. Nothing happens when tilde
    // saving is off or the store has failed (false in that case).
    bool save_finished();
    // Deletes the "~" files that a save never committed: name + "~" for
    // every name given, and the marker's temporary file, in the root folder.
    // Forgets the list of an earlier failed save. A folder with a commit
    // marker is left alone (open_folder finishes it first).
    void discard_stale_tilde_files(const std::vector<KRVString>& names);
    // After a failed save: deletes the "~" files this save wrote and the
    // marker's temporary file, so a refused save leaves nothing behind, and
    // forgets the list. A folder with a commit marker keeps its files (the
    // next opening finishes that commit). Works while the store has failed.
    void discard_unfinished_save();

    // --- Files (names relative to the current path, or absolute) ---

    // False while failed.
    bool inq_file_exists(const KRVString& name) const;
    bool inq_folder_exists(const KRVString& name) const;
    // Whether a was modified later than b. When either is missing the store
    // fails ("Could not compare the files ...") and false is answered.
    bool inq_file_is_newer(const KRVString& a, const KRVString& b);
    // Renames from as to with rename(2), replacing a file at to. A missing
    // from, or a rename the system refuses, fails the store with an alert.
    bool rename_file(const KRVString& from, const KRVString& to);
    // Deletes name. A missing file fails the store with an alert; a file
    // that cannot be removed answers false.
    bool delete_file(const KRVString& name);
    // Copies from to to, byte for byte, with from's permission bits. from
    // must be a regular file (not a link); to is made new. Ignores the
    // failed state.
    bool copy_file(const KRVString& from, const KRVString& to);
    // Folders are never deleted through the store: always false.
    bool delete_folder(const KRVString&) { return false; }
    // Always true.
    bool check_disc_space() { return true; }

    // --- Failure ---

    // When not yet failed: shows message in an alert titled "File Operation
    // Failed", then fails. Answers whether this call made the store fail.
    bool set_failed(const KRVString& message);
    // Fails without an alert; false when already failed.
    bool set_failed();
    // Leaves the failed state; false when it was not failed.
    bool clear_failed();
    bool inq_has_failed() const { return m_failed; }
    bool is_okay() const { return !m_failed; }

    void set_tilde_saving_enabled(bool enabled) { m_tilde_saving = enabled; }
    bool inq_tilde_saving_enabled() const { return m_tilde_saving; }
    // The parts written under "~" names since the list was last emptied,
    // relative to the root.
    const std::vector<KRVString>& inq_tilde_list() const { return m_tilde_list; }

    // Installs the test hook (an empty function removes it) and restarts
    // its count.
    void set_file_operation_hook(FileOperationHook hook);

  private:
    bool add_folder(const KRVString& path);
    void set_root_folder(const KRVString& path, int unused);
    void add_to_tilde_list(const KRVString& name);
    // Renames name + "~" over name (relative to the root); a missing "~"
    // file is skipped (renamed before). A "~" file that is not a regular
    // file directly in the folder is never renamed: skipped with a warning
    // when completing another save's commit, a failure in our own.
    bool replace_tilde(const KRVString& name, bool completing);
    // The absolute path of name: itself when absolute, else in the current path.
    KRVString full_path(const KRVString& name) const;
    KRVString root_path(const KRVString& name) const;
    // Asks the test hook; false means the operation must fail.
    bool allow(const KRVString& what);
    // mode: the permission bits of the new file, or -1 for the default.
    bool write_text(const KRVString& path, const KRVString& shown, const std::string& text,
                    int mode);
    bool sync_folder(const KRVString& folder);
    bool make_checkpoint(const KRVString& name);
    bool complete_interrupted_save();
    bool finish_commit(const KRVString& marker);
    // Turns the lock held into an exclusive or shared one, waiting at most
    // the lock wait; on timeout the lock is gone and the store has failed.
    bool change_lock(bool exclusive);
    bool write_commit_marker();
    bool remove_commit_marker();
    // The entries of the marker at path; false when it is not a marker of
    // this layout.
    static bool read_commit_marker(const KRVString& path, std::vector<KRVString>& entries);

    KRVString m_root;
    KRVString m_current;
    KRVString m_relative{"."};
    int m_mode_flags = ModeTrackChanges;
    bool m_failed = false;
    bool m_tilde_saving = false;
    std::vector<KRVString> m_tilde_list;
    FileOperationHook m_hook;
    int m_operations = 0;
    int m_lock_fd = -1;
    bool m_lock_exclusive = false;
    KRVString m_lock_folder;
    int m_lock_wait_ms = default_lock_wait_ms;
};

// The process-wide store, made on the first call; never null.
XSheetStoreController* inq_xs_store_control();
