#pragma once
// AtomicFileWrite: writes a file under a temporary name beside its final
// name and renames it into place only when everything was written.
//
// A failed or interrupted write therefore never leaves a half-written file
// under the final name, and an existing file of that name stays as it was
// until the new one is complete. The temporary file is removed when the
// write is abandoned (destroyed without a successful commit); while it
// exists its name is in TempFileRegistry, so a program that installed the
// registry's signal cleanup removes it when interrupted too.
//
// Temporary names are ".<final name>.tmp-<host>-<pid>-<six letters>" in the
// final file's folder: the host and process that write them are part of the
// name, so remove_stale_temporaries can tell the leftovers of a process that
// is gone from the files of one still writing.

#include <cstdint>
#include <string>
#include <vector>

class AtomicFileWrite {
  public:
    // What went wrong; the writers report these as their failure types.
    enum Failure {
        k_none = 0,
        k_cannot_create = 1,  // the temporary file could not be made
        k_write_error = 2,    // writing or flushing failed (disk full, I/O error)
        k_cannot_rename = 3,  // the finished file could not be renamed into place
    };

    explicit AtomicFileWrite(std::string final_path);
    AtomicFileWrite(const AtomicFileWrite&) = delete;
    AtomicFileWrite& operator=(const AtomicFileWrite&) = delete;
    ~AtomicFileWrite();

    // Makes the temporary file (new and empty, in the final file's folder;
    // never through a link). Another writer, such as an image library, may
    // then write it by inq_temp_path.
    bool create();
    const std::string& inq_temp_path() const { return m_temp_path; }
    const std::string& inq_final_path() const { return m_final_path; }

    // Writes bytes as the whole content of the temporary file, checking
    // every write. create() must have succeeded. The length becomes the
    // expected size that commit() checks.
    bool write_all(const std::vector<std::uint8_t>& bytes);

    // The length another writer wrote to the temporary file, when it knows
    // it; commit() then refuses a file of any other size.
    void set_expected_size(std::uint64_t bytes) { m_expected = static_cast<std::int64_t>(bytes); }

    // Whether commit() forces the folder to disk after the rename.
    enum FolderSync {
        k_sync_folder,
        // The caller syncs the folder itself (sync_folder_of), once for many
        // files put in place one after another; until it does, a crash may
        // lose the new name (the file's bytes are on disk under the
        // temporary name).
        k_caller_syncs_folder,
    };

    // Flushes the temporary file to disk, checks that it is not empty and
    // has the expected size (when one is known) and renames it to the final
    // name. On failure the temporary file is removed and nothing is renamed.
    // With k_sync_folder the new name is forced to disk as well, as far as
    // the folder can be synced: that part's failure is not reported here.
    bool commit(FolderSync folder = k_sync_folder);

    // Forces to disk the folder holding the file path names, so that the
    // names renamed into it so far survive a crash. False, with the
    // system's reason in *reason when given, when the folder cannot be
    // opened or its sync fails. A file system that cannot sync folders at
    // all (EINVAL) counts as synced: there is nothing more to ask of it.
    static bool sync_folder_of(const std::string& path, std::string* reason = nullptr);

    Failure inq_failure() const { return m_failure; }
    // The failure as a sentence naming the final file.
    std::string inq_error_msg() const;
    // Why it failed, without the file's name ("No space left on device").
    const std::string& inq_reason() const { return m_reason; }
    // Records a failure found by whoever wrote the temporary file.
    void set_failure(Failure f, const std::string& reason);

    // Whether name (a file name without folder) is a temporary name of this
    // class; when it is, *host and *pid say who wrote it.
    static bool is_temporary_name(const std::string& name, std::string* host = nullptr,
                                  long* pid = nullptr);
    // Removes from folder (not its sub-folders) the temporary files of
    // this class whose writing process is gone: written on this host by a
    // process id that no longer exists. Never removes a live process's
    // file, anything but a regular file, or anything through a link.
    // Answers how many were removed.
    static int remove_stale_temporaries(const std::string& folder);

  private:
    void discard();

    std::string m_final_path;
    std::string m_temp_path;
    int m_fd = -1;
    int m_slot = -1;
    std::int64_t m_expected = -1;
    bool m_committed = false;
    Failure m_failure = k_none;
    std::string m_reason;
};
