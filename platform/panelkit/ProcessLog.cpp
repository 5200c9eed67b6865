/*
 * Builds a log path in the scratch folder from the last component of a program's path.
 */
#include "platform/panelkit/ProcessLog.h"

#include <string>

#include "platform/krvlib/KRVFolders.h"

KRVString inq_process_log_path(const KRVString& program) {
    std::string name = program.str();
    // Trailing slashes go first, so "/opt/render/" gives "render.log"; a lone "/" is kept here and
    // becomes "process" below.
    while (name.size() > 1 && name.back() == '/') {
        name.pop_back();
    }
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    if (name.empty() || name == "/") {
        name = "process";
    }
    return KRVString(inq_krv_scratch_directory().str() + "/" + name + ".log");
}
