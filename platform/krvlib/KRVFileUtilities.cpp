#include "platform/krvlib/KRVFileUtilities.h"

#include <filesystem>
#include <iterator>
#include <string>

KRVString KRVFileUtilities::local_get_subfile(const KRVString& path, const KRVString& name) {
    std::string folder = path.str();
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    if (name.is_null()) {
        return KRVString(folder);
    }
    std::string part = name.str();
    while (!part.empty() && part.front() == '/') {
        part.erase(part.begin());
    }
    if (folder.empty()) {
        return KRVString(part);
    }
    return KRVString(folder == "/" ? folder + part : folder + "/" + part);
}

bool KRVFileUtilities::is_inside(const KRVString& child, const KRVString& folder) {
    namespace fs = std::filesystem;
    if (child.str().empty() || folder.str().empty()) {
        return false;
    }
    std::error_code ec1;
    std::error_code ec2;
    // Relative paths are taken from the current folder, as KRVFile does.
    const fs::path c = fs::weakly_canonical(fs::absolute(child.str(), ec1), ec1);
    const fs::path f = fs::weakly_canonical(fs::absolute(folder.str(), ec2), ec2);
    if (ec1 || ec2) {
        return false;
    }
    auto ci = c.begin();
    for (auto fi = f.begin(); fi != f.end(); ++fi) {
        // A trailing '/' on the folder leaves an empty last component.
        if (fi->empty() && std::next(fi) == f.end()) {
            break;
        }
        if (ci == c.end() || *ci != *fi) {
            return false;
        }
        ++ci;
    }
    // At least one more non-empty component: the folder itself is not inside.
    for (; ci != c.end(); ++ci) {
        if (!ci->empty()) {
            return true;
        }
    }
    return false;
}
