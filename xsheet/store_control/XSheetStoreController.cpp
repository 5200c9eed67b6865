#include "xsheet/store_control/XSheetStoreController.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <system_error>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/GeneralIStream.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/krvlib/KRVUIServices.h"

namespace {

const char* const admin = ".  Contact your system administrator.";
const char* const marker_header = "celvan-scene-commit\t1";
const char* const marker_end = "end";

KRVString io_error_reason() {
    return KRVString(std::generic_category().message(EIO));
}

// A marker entry names a file directly inside the scene folder: a plain
// name, not "." or "..", not itself a "~" file. Anything else can only come
// from outside and must not make the store rename files elsewhere.
bool is_safe_entry(const std::string& entry) {
    return !entry.empty() && entry != "." && entry != ".." && entry.back() != '~' &&
           entry.find('/') == std::string::npos;
}

// Whether anything at all is at path, a symbolic link included.
bool something_at(const KRVString& path) {
    struct stat st {};
    return !path.is_null() && ::lstat(path.c_str(), &st) == 0;
}

// Whether path is a folder whose files may be reached (searched).
bool can_enter(const KRVString& path) {
    return ::inq_is_directory(path) && krv_access(path, 1) == 0;
}

// "./XSheet" and "XSheet" name the same part; entries are kept in the
// second form.
KRVString without_dot_prefix(const KRVString& name) {
    std::string s = name.str();
    while (s.size() > 2 && s[0] == '.' && s[1] == '/') {
        s.erase(0, 2);
    }
    return KRVString(s);
}

}  // namespace

XSheetStoreController::XSheetStoreController() = default;

XSheetStoreController::~XSheetStoreController() {
    unlock_folder();
}

// ---- Mode flags.

bool XSheetStoreController::update_dirty_flags() const {
    return (m_mode_flags & ModeTrackChanges) != 0;
}

bool XSheetStoreController::check_needs_saving_flags(int flags) const {
    if ((flags & DirtyChanged) != 0) {
        return true;
    }
    return (m_mode_flags & ModeWriteAll) != 0;
}

int XSheetStoreController::clear_flags_after_save(int flags) const {
    if ((flags & DirtyChanged) != 0 && update_dirty_flags()) {
        return flags & ~DirtyChanged;
    }
    return flags;
}

// ---- Failure.

bool XSheetStoreController::set_failed(const KRVString& message) {
    if (!m_failed) {
        run_alert_panel(message.c_str(), alert_title);
    }
    return set_failed();
}

bool XSheetStoreController::set_failed() {
    if (m_failed) {
        return false;
    }
    m_failed = true;
    return true;
}

bool XSheetStoreController::clear_failed() {
    if (!m_failed) {
        return false;
    }
    m_failed = false;
    return true;
}

void XSheetStoreController::set_file_operation_hook(FileOperationHook hook) {
    m_hook = std::move(hook);
    m_operations = 0;
}

bool XSheetStoreController::allow(const KRVString& what) {
    if (!m_hook) {
        return true;
    }
    return m_hook(++m_operations, what);
}

// ---- Paths.

KRVString XSheetStoreController::full_path(const KRVString& name) const {
    if (name.is_absolute_path() || m_current.is_null()) {
        return name;
    }
    KRVString path = m_current;
    path.append_path(name);
    return path;
}

KRVString XSheetStoreController::root_path(const KRVString& name) const {
    KRVString path = m_root;
    path.append_path(name);
    return path;
}

// ---- Folders.

bool XSheetStoreController::open_folder(const KRVString& path, int mode) {
    if (m_failed) {
        return false;
    }
    KRVFile file;
    file.set_local_path(path);
    KRVString folder = file.inq_local_path();
    if (!::inq_is_directory(folder)) {
        if (mode == FolderMustExist) {
            set_failed(KRVString("Could not find the folder ") + folder + admin);
            return false;
        }
        if (mode == FolderMakeWhenMissing) {
            if (!add_folder(folder)) {
                set_failed(KRVString("Could not create the folder ") + folder + admin);
                return false;
            }
        } else {
            KRV_REPORT_ERROR() << "Undefined filemode\n";
            return false;
        }
    }
    set_root_folder(folder, mode);
    if (m_failed) {
        return false;
    }
    return complete_interrupted_save();
}

bool XSheetStoreController::add_folder(const KRVString& path) {
    if (m_failed) {
        return false;
    }
    if (::inq_file_exists(path)) {
        set_failed(KRVString("The folder ") + path + " already exists" + admin);
        return false;
    }
    int made =
        allow(KRVString("make folder ") + path) ? makedir(path, 511, false) : krv_makedir_failed;
    if (made == krv_makedir_failed) {
        set_failed(KRVString("Could not create the new folder ") + path + admin);
        return false;
    }
    return true;
}

void XSheetStoreController::set_root_folder(const KRVString& path, int) {
    m_root = path;
    reset_current_path();
}

void XSheetStoreController::reset_current_path() {
    if (m_failed) {
        return;
    }
    m_current = m_root;
    m_relative = KRVString(".");
    // The process's working folder stays the user's: every part is named by
    // its whole path, so paths typed later, or given on the command line
    // beside the first scene, are read from where the user is. A folder that
    // cannot be entered is refused as entering it would be.
    if (!m_root.is_null() && !can_enter(m_root)) {
        set_failed(KRVString("Could not reset the path to ") + m_root + admin);
    }
}

bool XSheetStoreController::close_folder() {
    if (m_failed) {
        return false;
    }
    if (!(m_current == m_root)) {
        m_current = m_current.get_path();
        m_relative = m_relative.get_path();
        if (m_relative.is_null()) {
            m_relative = KRVString(".");
        }
    }
    if (!can_enter(m_current)) {
        set_failed(KRVString("Could not set the directory ") + m_current + admin);
        return false;
    }
    return true;
}

// ---- Part files.

KRVIStream* XSheetStoreController::open_load_file(const KRVString& name) {
    if (m_failed) {
        return nullptr;
    }
    KRVString path = full_path(name);
    if (!something_at(path)) {
        set_failed(KRVString("Could not open the file ") + name + admin);
        return nullptr;
    }
    // A part is read only when it is a regular file of the folder itself:
    // a link, FIFO or device planted in a folder received from elsewhere is
    // refused by the stream, with a message naming it.
    auto* stream = new GeneralIStream(path.c_str(), false);
    if (stream->alert_user_if_error()) {
        delete stream;
        set_failed();
        return nullptr;
    }
    return stream;
}

bool XSheetStoreController::make_checkpoint(const KRVString& name) {
    KRVString path = full_path(name);
    if (!::inq_file_exists(path)) {
        return true;
    }
    KRVString ckp = name + ".CKP";
    if (::inq_file_exists(full_path(ckp)) && !inq_file_is_newer(name, ckp)) {
        return !m_failed;
    }
    return rename_file(name, ckp);
}

KRVOStream* XSheetStoreController::open_save_file(const KRVString& name) {
    if (m_failed) {
        return nullptr;
    }
    // The new part keeps the permission bits of the one it replaces.
    int mode = krv_regular_file_mode(full_path(name));
    KRVString written = name;
    if (m_tilde_saving) {
        add_to_tilde_list(name);
        written = name + "~";
    } else if (!make_checkpoint(name)) {
        return nullptr;
    }
    KRVString reason;
    int fd = -1;
    if (!allow(KRVString("open ") + written)) {
        reason = io_error_reason();
    } else {
        fd = krv_create_new_file(full_path(written), mode, &reason);
    }
    if (fd < 0) {
        set_failed(KRVString("Could not write the file ") + written + ": " + reason + admin);
        return nullptr;
    }
    auto* stream = new BinOStream(fd, full_path(written).c_str());
    if (stream->alert_user_if_error()) {
        delete stream;
        set_failed();
        return nullptr;
    }
    return stream;
}

bool XSheetStoreController::write_text(const KRVString& path, const KRVString& shown,
                                       const std::string& text, int mode) {
    KRVString reason;
    bool ok = allow(KRVString("write ") + shown);
    if (!ok) {
        reason = io_error_reason();
    } else {
        ok = krv_write_new_file(path, text, mode, &reason);
    }
    if (!ok) {
        set_failed(KRVString("Could not write the file ") + shown + ": " + reason + admin);
    }
    return ok;
}

bool XSheetStoreController::save_text_file(const KRVString& name, const std::string& text) {
    if (m_failed) {
        return false;
    }
    int mode = krv_regular_file_mode(full_path(name));
    KRVString written = name;
    if (m_tilde_saving) {
        add_to_tilde_list(name);
        written = name + "~";
    } else if (!make_checkpoint(name)) {
        return false;
    }
    return write_text(full_path(written), written, text, mode);
}

bool XSheetStoreController::close_stream(KRVStream* stream) {
    bool ok = stream != nullptr && !m_failed;
    if (ok) {
        if (dynamic_cast<KRVOStream*>(stream) != nullptr) {
            // An output stream reaches the disk here: its write or flush
            // failure is the save's failure.
            KRVString name(stream->inq_name());
            if (!allow(KRVString("close ") + name.get_file())) {
                set_failed(KRVString("Could not write the file ") + name.get_file() + ": " +
                           io_error_reason() + admin);
                ok = false;
            } else {
                stream->close_stream();
            }
        }
        if (ok && stream->alert_user_if_error()) {
            ok = false;
        }
    }
    if (!ok) {
        set_failed();
    }
    delete stream;
    return ok;
}

void XSheetStoreController::add_to_tilde_list(const KRVString& name) {
    KRVString entry = m_relative;
    entry.append_path(name);
    m_tilde_list.push_back(without_dot_prefix(entry));
}

bool XSheetStoreController::sync_folder(const KRVString& folder) {
    KRVString reason;
    bool ok = allow(KRVString("flush folder ") + folder);
    if (!ok) {
        reason = io_error_reason();
    } else {
        ok = krv_sync_directory(folder, &reason);
    }
    if (!ok) {
        set_failed(KRVString("Could not save the folder ") + folder + ": " + reason + admin);
    }
    return ok;
}

bool XSheetStoreController::write_commit_marker() {
    std::string text = std::string(marker_header) + "\n";
    for (const KRVString& entry : m_tilde_list) {
        text += entry.str() + "\n";
    }
    text += std::string(marker_end) + "\n";
    // The marker appears whole or not at all: written under another name,
    // flushed, and renamed into place. That rename is the commit.
    if (!write_text(root_path(commit_marker_temp), commit_marker_temp, text, -1)) {
        return false;
    }
    return rename_file(root_path(commit_marker_temp), root_path(commit_marker)) &&
           sync_folder(m_root);
}

bool XSheetStoreController::remove_commit_marker() {
    KRVString reason;
    bool ok = allow(KRVString("delete ") + commit_marker);
    if (!ok) {
        reason = io_error_reason();
    } else {
        ok = krv_delete_file(root_path(commit_marker), &reason);
    }
    if (!ok) {
        set_failed(KRVString("Could not delete the file ") + commit_marker + ": " + reason + admin);
        return false;
    }
    return sync_folder(m_root);
}

bool XSheetStoreController::replace_tilde(const KRVString& name, bool completing) {
    KRVString shown = name + "~";
    KRVString from = root_path(shown);
    // Listed twice, or renamed already by an earlier attempt.
    if (is_safe_entry(name.str()) && !something_at(from)) {
        return true;
    }
    // Only a regular file directly inside the folder is ever put in place:
    // a link there would make the part a link out of the folder.
    if (!is_safe_entry(name.str()) || !inq_is_regular_file_itself(from)) {
        if (completing) {
            cerrp << "The save marker in " << m_root.str() << " names " << shown.str()
                  << ", which is not a file of the folder; it was left alone.\n";
            return true;
        }
        set_failed(KRVString("Could not rename the file ") + shown +
                   ": it is not a regular file of the folder" + admin);
        return false;
    }
    KRVString to = root_path(name);
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        // A folder in a part's place holds no part; an empty one gives way
        // (a full one stays, and the rename below reports it).
        ::rmdir(to.c_str());
    }
    return rename_file(from, to);
}

bool XSheetStoreController::save_finished() {
    if (!m_tilde_saving || m_failed) {
        return false;
    }
    if (m_tilde_list.empty()) {
        return true;
    }
    // The new parts must be on the disk before the marker says they count.
    bool ok = sync_folder(m_root) && write_commit_marker();
    for (std::size_t i = 0; ok && i < m_tilde_list.size(); ++i) {
        ok = replace_tilde(m_tilde_list[i], false);
    }
    ok = ok && sync_folder(m_root) && remove_commit_marker();
    // A failed commit leaves either nothing committed (the "~" files are
    // stale and never renamed; discard_unfinished_save takes them away) or
    // a marker that the next opening of the folder completes.
    if (ok) {
        m_tilde_list.clear();
    }
    return ok;
}

bool XSheetStoreController::read_commit_marker(const KRVString& path,
                                               std::vector<KRVString>& entries) {
    std::string text;
    if (!krv_read_file(path, text, nullptr, false)) {
        return false;
    }
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != marker_header) {
        return false;
    }
    while (std::getline(in, line)) {
        if (line == marker_end) {
            return true;
        }
        if (!is_safe_entry(line)) {
            return false;
        }
        entries.emplace_back(line);
    }
    return false;
}

bool XSheetStoreController::complete_interrupted_save() {
    KRVString marker = root_path(commit_marker);
    if (!something_at(marker)) {
        return true;
    }
    if (m_lock_fd >= 0 && !m_lock_exclusive && m_lock_folder == m_root) {
        // A reader holds the folder shared, so no save is running: the
        // marker was left by one that stopped. Finishing it writes, which
        // needs the folder to itself; another reader may get there first.
        if (!change_lock(true)) {
            return false;
        }
        bool ok = !something_at(marker) || finish_commit(marker);
        return change_lock(false) && ok;
    }
    return finish_commit(marker);
}

bool XSheetStoreController::finish_commit(const KRVString& marker) {
    std::vector<KRVString> entries;
    if (!read_commit_marker(marker, entries)) {
        // Only damage from outside makes a marker unreadable: nothing can
        // say which "~" files were complete, so the parts stay as they are.
        cerrp << "The save marker " << marker.str()
              << " is damaged and was ignored; the parts saved before it are used.\n";
        return true;
    }
    for (const KRVString& entry : entries) {
        if (!replace_tilde(entry, true)) {
            return false;
        }
    }
    return sync_folder(m_root) && remove_commit_marker();
}

void XSheetStoreController::discard_stale_tilde_files(const std::vector<KRVString>& names) {
    m_tilde_list.clear();
    if (m_failed || m_root.is_null() || something_at(root_path(commit_marker))) {
        return;
    }
    std::vector<KRVString> stale;
    for (const KRVString& name : names) {
        stale.push_back(name + "~");
    }
    stale.emplace_back(commit_marker_temp);
    for (const KRVString& name : stale) {
        KRVString path = root_path(name);
        // Left behind by a save that never committed; a stale file that
        // cannot be removed is harmless, since nothing ever renames it.
        if (something_at(path) && allow(KRVString("delete ") + name)) {
            krv_delete_file(path);
        }
    }
}

void XSheetStoreController::discard_unfinished_save() {
    std::vector<KRVString> written;
    written.swap(m_tilde_list);
    if (m_root.is_null() || something_at(root_path(commit_marker))) {
        return;
    }
    written.emplace_back(commit_marker_temp);
    for (KRVString& name : written) {
        if (name != KRVString(commit_marker_temp)) {
            name = name + "~";
        }
        KRVString path = root_path(name);
        // Only what this save made: a regular file of the folder.
        if (inq_is_regular_file_itself(path) && allow(KRVString("delete ") + name)) {
            krv_delete_file(path);
        }
    }
}

// ---- Folder lock.

void XSheetStoreController::set_lock_wait(int milliseconds) {
    m_lock_wait_ms = std::max(0, milliseconds);
}

bool XSheetStoreController::change_lock(bool exclusive) {
    // Changing the kind starts from nothing held, so that two readers that
    // both want to write cannot wait for each other.
    KRVLockFile::release(m_lock_fd);
    switch (KRVLockFile::take(m_lock_fd, exclusive, m_lock_wait_ms)) {
        case KRVLockFile::Taken::locked:
        case KRVLockFile::Taken::unsupported:  // carry on unlocked
            m_lock_exclusive = exclusive;
            return true;
        case KRVLockFile::Taken::timed_out:
            break;
    }
    KRVString folder = m_lock_folder;
    unlock_folder();
    set_failed(KRVLockFile::busy_message(folder, m_lock_wait_ms));
    return false;
}

bool XSheetStoreController::lock_folder(const KRVString& path, bool exclusive) {
    unlock_folder();
    if (m_failed) {
        return false;
    }
    KRVFile file;
    file.set_local_path(path);
    KRVString folder = file.inq_local_path();
    if (!::inq_is_directory(folder)) {
        // A load reports the missing folder when it opens it. A save makes
        // it now, so that it is locked before anything is written in it.
        if (!exclusive) {
            return true;
        }
        if (!add_folder(folder)) {
            return false;
        }
    }
    m_lock_fd = KRVLockFile::open(folder);
    if (m_lock_fd < 0) {
        // Used unlocked: see the header.
        return true;
    }
    m_lock_folder = folder;
    return change_lock(exclusive);
}

void XSheetStoreController::unlock_folder() {
    if (m_lock_fd >= 0) {
        // Closing the last descriptor of the lock file releases the lock.
        ::close(m_lock_fd);
    }
    m_lock_fd = -1;
    m_lock_exclusive = false;
    m_lock_folder = KRVString();
}

// ---- Files.

bool XSheetStoreController::inq_file_exists(const KRVString& name) const {
    return !m_failed && ::inq_file_exists(full_path(name));
}

bool XSheetStoreController::inq_folder_exists(const KRVString& name) const {
    return !m_failed && ::inq_is_directory(full_path(name));
}

bool XSheetStoreController::inq_file_is_newer(const KRVString& a, const KRVString& b) {
    KRVString pa = full_path(a);
    KRVString pb = full_path(b);
    if (m_failed) {
        return false;
    }
    if (!::inq_file_exists(pa) || !::inq_file_exists(pb)) {
        set_failed(KRVString("Could not compare the files ") + a + " and " + b + admin);
        return false;
    }
    return inq_file_modification_time(pa) > inq_file_modification_time(pb);
}

bool XSheetStoreController::rename_file(const KRVString& from, const KRVString& to) {
    if (m_failed) {
        return false;
    }
    KRVString pfrom = full_path(from);
    if (!::inq_file_exists(pfrom)) {
        set_failed(KRVString("Could not rename the file ") + from + " as it does not exist" +
                   admin);
        return false;
    }
    KRVString reason;
    bool ok = allow(KRVString("rename ") + from.get_file());
    if (!ok) {
        reason = io_error_reason();
    } else {
        ok = krv_rename(pfrom, full_path(to), &reason);
    }
    if (!ok) {
        set_failed(KRVString("Could not rename the file ") + from + " as " + to + ": " + reason +
                   admin);
    }
    return ok;
}

bool XSheetStoreController::delete_file(const KRVString& name) {
    if (m_failed) {
        return false;
    }
    KRVString path = full_path(name);
    if (!::inq_file_exists(path)) {
        set_failed(KRVString("Could not delete the file ") + name + " as it does not exist" +
                   admin);
        return false;
    }
    return allow(KRVString("delete ") + name.get_file()) && krv_delete_file(path);
}

bool XSheetStoreController::copy_file(const KRVString& from, const KRVString& to) {
    // Like every part file, from is read only as a regular file of the
    // folder, and to is made new, never written through a link.
    std::string bytes;
    return krv_read_file(full_path(from), bytes, nullptr, false) &&
           krv_write_new_file(full_path(to), bytes, krv_regular_file_mode(full_path(from)));
}

XSheetStoreController* inq_xs_store_control() {
    // Never destroyed: parts may consult it from their destructors while the
    // process shuts down.
    static XSheetStoreController* store = new XSheetStoreController();
    return store;
}
