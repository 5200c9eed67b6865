/*
 * Keeps the text of LittleCMS's latest error in a string of each thread's own, so a thread asking
 * after a failed call never reads another's error.
 */
#include "platform/rasterkit/InitCms.h"

#include <lcms2.h>

#include <mutex>
#include <string>

namespace {

thread_local std::string t_last_error;

void log_error(cmsContext, cmsUInt32Number, const char* text) {
    t_last_error = text != nullptr ? text : "";
}

}  // namespace

bool InitCms::init_cms() {
    static std::once_flag once;
    std::call_once(once, [] { cmsSetLogErrorHandler(&log_error); });
    return true;
}

KRVString InitCms::take_last_error() {
    KRVString e(t_last_error);
    t_last_error.clear();
    return e;
}
