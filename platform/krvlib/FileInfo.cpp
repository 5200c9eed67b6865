/*
 * Fills its answers from lstat and stat, and takes the extension from the path text alone.
 */
#include "platform/krvlib/FileInfo.h"

#include <sys/stat.h>

FileInfo::FileInfo(const KRVString& path) : m_path(path) {
    if (path.is_null()) {
        return;
    }
    struct stat st {};
    // stat follows links, so the link test needs lstat. A link to a missing target is a symlink
    // that does not exist.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        m_symlink = true;
    }
    if (::stat(path.c_str(), &st) != 0) {
        return;
    }
    m_exists = true;
    m_directory = S_ISDIR(st.st_mode);
    m_file = S_ISREG(st.st_mode);
    m_size = m_file ? static_cast<std::uint64_t>(st.st_size) : 0;
    m_modified = KRVDateAndTime(st.st_mtim.tv_sec, static_cast<int>(st.st_mtim.tv_nsec));
}

KRVString FileInfo::inq_extension() const {
    const std::string& p = m_path.str();
    std::size_t slash = p.find_last_of('/');
    std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = p.find_last_of('.');
    // In "v1.2/readme" the last dot is at 2 and the name starts at 5, so there is no extension.
    if (dot == std::string::npos || dot <= start) {
        return KRVString();
    }
    return KRVString(p.substr(dot + 1));
}
