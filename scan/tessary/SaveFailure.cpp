/*
 * Finds out why a write failed and words the reason. facts_for() asks the file system about the
 * target folder, then its disk and the process's file-size limit, and searches the writer's
 * message for known system errors. explain() turns those facts into text without asking the system
 * again, so the wording depends on nothing but the facts given.
 */
#include "scan/tessary/SaveFailure.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// An error is recognised by its strerror() text, so the message must hold that text unchanged and
// in the language strerror() uses now.
bool says(const std::string& message, int error) {
    return message.find(std::strerror(error)) != std::string::npos;
}

}  // namespace

SaveFailure::Facts SaveFailure::facts_for(const KRVString& path, const std::string& writer_message,
                                          std::uint64_t needed, bool needed_at_most) {
    namespace fs = std::filesystem;
    Facts facts;
    facts.writer_message = writer_message;
    facts.needed = needed;
    facts.needed_at_most = needed_at_most;
    fs::path folder = fs::path(path.str()).parent_path();
    // A bare file name has no parent path; its folder is the current one.
    if (folder.empty()) {
        folder = ".";
    }
    facts.folder = folder.string();
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    facts.folder_exists = fs::exists(status);
    facts.folder_is_folder = fs::is_directory(status);
    // The remaining questions need a real folder, so the other facts keep their defaults.
    if (!facts.folder_exists || !facts.folder_is_folder) {
        return facts;
    }
    // As the program is, not as whoever started it: a program running
    // under another user's rights is asked about those.
    if (::faccessat(AT_FDCWD, facts.folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        // Making a file needs both write and search permission on the folder. A read-only file
        // system fails the same call with EROFS and is kept apart, since permission is not the
        // cause there.
        if (errno == EROFS) {
            facts.read_only_disk = true;
        } else {
            facts.may_write = false;
        }
        return facts;
    }
    struct statvfs disk {};
    if (::statvfs(facts.folder.c_str(), &disk) == 0) {
        facts.read_only_disk = (disk.f_flag & ST_RDONLY) != 0;
    }
    struct rlimit limit {};
    // An unlimited size leaves size_limit at 0, which explain() takes as no known limit.
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        facts.size_limit = static_cast<std::uint64_t>(limit.rlim_cur);
    }
    facts.disk_full = says(writer_message, ENOSPC) || says(writer_message, EDQUOT);
    facts.over_size_limit = says(writer_message, EFBIG);
    return facts;
}

// Divides by 1024 per unit and shows one decimal below 100: 1536 gives "1.5 KB" and 204800 gives
// "200 KB". Anything larger than the last unit stays in TB, and even the largest 64-bit count fits
// the buffer.
std::string SaveFailure::size_text(std::uint64_t bytes) {
    if (bytes < 1024) {
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    }
    const char* const units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024;
    int unit = 0;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, value < 100 ? "%.1f %s" : "%.0f %s", value, units[unit]);
    return text;
}

// The first fact that applies gives the wording, so the order matters: a read-only disk has to
// come before the permission test, and the writer's own message is used only when no known cause
// was found.
KRVString SaveFailure::explain(const Facts& f) {
    // The alert's own words for the two failures it names; specific words
    // only where they would be false.
    static const char* const k_either =
        "Either you do not have write permission,or the disk is full.";
    if (!f.folder_exists) {
        return KRVString("The folder " + f.folder + " does not exist.");
    }
    if (!f.folder_is_folder) {
        return KRVString(f.folder + " is not a folder.");
    }
    if (f.read_only_disk) {
        return KRVString("The folder " + f.folder + " is on a disk that is read-only.");
    }
    if (!f.may_write || f.disk_full) {
        return KRVString(k_either);
    }
    if (f.over_size_limit && f.size_limit > 0) {
        std::string more;
        // An unknown size is 0 and fails this test, which also keeps the subtraction below from
        // wrapping. A limit of 1 MB and a need of 1.5 MB read as about 1.5 MB, about 512 KB more.
        if (f.needed > f.size_limit) {
            const std::string about = f.needed_at_most ? "up to " : "about ";
            more = ", and the file needs " + about + size_text(f.needed) + ": " + about +
                   size_text(f.needed - f.size_limit) + " more";
        }
        return KRVString(
            "The file is larger than this program may write: its files are limited "
            "to " +
            size_text(f.size_limit) + more + ".");
    }
    if (!f.writer_message.empty()) {
        const bool ended = f.writer_message.back() == '.';
        return KRVString(f.writer_message + (ended ? "" : "."));
    }
    return KRVString(k_either);
}
