/*
 * Reads the whole folder into a sorted list at construction, so the later walk never touches the
 * disk.
 */
#include "platform/krvlib/FSDirectory.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

FSDirectory::FSDirectory(const KRVString& path) : m_path(path) {
    std::error_code ec;
    fs::directory_iterator it(path.str(), ec);
    if (ec) {
        return;
    }
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            break;
        }
        m_names.emplace_back(it->path().filename().string());
    }
    // A failed increment also turns the iterator into the end one, so the loop can finish with an
    // error pending. The names read so far are dropped instead of passing for a full list.
    if (ec) {
        m_names.clear();
        return;
    }
    std::sort(m_names.begin(), m_names.end());
    m_ok = true;
}

bool FSDirectory::next(KRVString& name) {
    if (m_next >= m_names.size()) {
        return false;
    }
    name = m_names[m_next++];
    return true;
}

KRVString FSDirectory::inq_full_path(const KRVString& name) const {
    const std::string& dir = m_path.str();
    if (dir.empty() || dir.back() == '/') {
        return KRVString(dir + name.str());
    }
    return KRVString(dir + "/" + name.str());
}
