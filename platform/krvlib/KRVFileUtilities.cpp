#include "platform/krvlib/KRVFileUtilities.h"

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
