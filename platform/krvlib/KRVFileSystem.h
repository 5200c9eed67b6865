#pragma once
// File-system operations: tests, folders, renames, safe rewrites and deletes.
//
// Paths are '/'-separated and a path is absolute when it starts with '/'.
// Nothing here throws; every failure is a result. Where an operation can say
// why it failed, it takes an optional KRVString* that receives the reason
// ("Permission denied", ...).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/krvlib/KRVDateAndTime.h"
#include "platform/krvlib/KRVString.h"

// Results of makedir and makedirpath.
constexpr int krv_makedir_ok = 0;
constexpr int krv_makedir_exists = 17;
constexpr int krv_makedir_failed = -1;

// Makes the folder path (its parent must exist) with the permission bits
// mode (511 = 0777), less the process's umask unless exact_mode is true.
// Answers 0 when the folder was made, 17 when a folder was already there, and
// -1 on any failure, including a file that is not a folder already at path.
int makedir(const KRVString& path, int mode, bool exact_mode = false);
// makedir for path and every missing folder above it. Answers 0 when path
// was made, 17 when it was already a folder, -1 on failure.
int makedirpath(const KRVString& path, int mode, bool exact_mode = false);

// Whether something exists at path (following symbolic links: a link whose
// target is missing does not count).
bool inq_file_exists(const KRVString& path);
// Whether path is a folder (following symbolic links).
bool inq_is_directory(const KRVString& path);
// Whether path itself is a symbolic link (whatever its target).
bool inq_file_is_symlink(const KRVString& path);
// The target of the symbolic link at path. A relative target is given
// relative to the link's own folder, so the answer names the same file from
// anywhere. Empty when path is not a symbolic link.
KRVString krv_read_link(const KRVString& path);
// When the file at path was last modified; the null moment when there is no
// file.
KRVDateAndTime inq_file_modification_time(const KRVString& path);

// The current folder (any length). Empty when it cannot be found (deleted).
KRVString krv_getcwd();
// access(2): 0 when the file allows every access in mode (2 write, 4 read,
// 1 execute, 0 existence), -1 otherwise.
int krv_access(const KRVString& path, int mode);
// chmod(2): 0 on success, -1 on failure.
int krv_chmod(const KRVString& path, int mode);

// Renames from as to with rename(2): atomic, replacing a file already at to.
// Both must be on one file system. True on success; on failure nothing has
// changed and reason says why.
bool krv_rename(const KRVString& from, const KRVString& to, KRVString* reason = nullptr);

// Replaces the file at path by contents without ever leaving a half-written
// file: the bytes go to a new file beside it, are flushed to the disk, and
// that file is renamed over path. A file already at path keeps its
// permission bits, and stays as it was when anything fails. The folder must
// exist. True on success.
bool krv_write_file_atomically(const KRVString& path, const std::string& contents,
                               KRVString* reason = nullptr);
// Writes contents to the file at path, in place (made or truncated), and
// flushes it to the disk before answering. Unlike krv_write_file_atomically a
// failure or a crash may leave the file partly written: use it for files that
// only count once something else (a rename, a marker) says they are complete.
// True on success.
bool krv_write_file_durably(const KRVString& path, const std::string& contents,
                            KRVString* reason = nullptr);
// Flushes the folder at path to the disk, so that the files made, renamed
// and deleted in it so far survive a crash. True on success.
bool krv_sync_directory(const KRVString& path, KRVString* reason = nullptr);
// Deletes the file (not a folder) at path. True on success; false, with the
// reason, when there was nothing to delete or it could not be deleted.
bool krv_delete_file(const KRVString& path, KRVString* reason = nullptr);
// Opens the file at path for reading without ever blocking: a FIFO, a
// device or a folder is refused ("it is not a regular file", "it is a
// folder"), and so is a symbolic link when follow_links is false ("it is a
// symbolic link"). Use follow_links false for files inside a document folder
// received from elsewhere, true for files the user may keep elsewhere behind
// a link (settings). Answers the open descriptor (the caller closes it) and,
// when size is given, the file's size; -1 with the reason on failure.
int krv_open_regular_file(const KRVString& path, bool follow_links, std::uint64_t* size = nullptr,
                          KRVString* reason = nullptr);
// Reads the whole regular file at path into contents, opened as
// krv_open_regular_file does, and never more bytes than the file's size
// when it was opened (a file that grows meanwhile is read up to that size).
// True on success; false, contents empty, with the reason otherwise.
bool krv_read_file(const KRVString& path, std::string& contents, KRVString* reason = nullptr,
                   bool follow_links = true);
// As above, into bytes, for readers that want them as such without a copy.
bool krv_read_file(const KRVString& path, std::vector<std::uint8_t>& contents,
                   KRVString* reason = nullptr, bool follow_links = true);

// Makes a new file at path for writing, never through a symbolic link:
// whatever is at path already (a file or a link left by an earlier run; not
// a folder) is removed first, then the file is created exclusively without
// following links, so a link planted at path between the two steps makes the
// call fail instead of writing elsewhere. The new file gets exactly the
// permission bits mode (the umask is not applied), or 0666 less the umask
// when mode is negative. Answers the descriptor (the caller closes it), or -1
// with the reason.
int krv_create_new_file(const KRVString& path, int mode, KRVString* reason = nullptr);
// krv_create_new_file, then writes contents and flushes them to the disk.
// True on success; on failure the new file may be left partly written.
bool krv_write_new_file(const KRVString& path, const std::string& contents, int mode,
                        KRVString* reason = nullptr);
// The permission bits of the regular file at path itself (a link is not
// followed), or -1 when path is not a regular file.
int krv_regular_file_mode(const KRVString& path);
// Whether path itself is a regular file (a link is not followed).
bool inq_is_regular_file_itself(const KRVString& path);

// Deletes the file or folder at path with everything under it. Symbolic links
// are deleted themselves and never followed, so nothing outside path is
// touched. Refuses an empty path and "/". True when nothing is left at path
// (also when nothing was there).
bool recursive_delete_file_or_directory(const KRVString& path);
