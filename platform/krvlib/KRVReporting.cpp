#include "platform/krvlib/KRVReporting.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/krvlib/KRVTextOStream.h"

namespace {

// The source tree's root, as the compiler spelled it: this file's own path
// without its place in the tree. Every file of the suite is compiled the same
// way, so the same prefix comes off their paths.
std::string_view source_root() {
    static const std::string_view root = [] {
        std::string_view self(__FILE__);
        constexpr std::string_view tail("platform/krvlib/KRVReporting.cpp");
        if (self.size() >= tail.size() && self.substr(self.size() - tail.size()) == tail) {
            return self.substr(0, self.size() - tail.size());
        }
        return std::string_view();
    }();
    return root;
}

std::string short_source(const char* path) {
    if (path == nullptr || *path == '\0') {
        return "unknown source";
    }
    std::string_view p(path);
    std::string_view root = source_root();
    if (!root.empty() && p.size() > root.size() && p.substr(0, root.size()) == root) {
        p.remove_prefix(root.size());
    }
    std::size_t slash = p.find_last_of('/');
    std::size_t dot = p.find_last_of('.');
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash + 1)) {
        p = p.substr(0, dot);
    }
    return std::string(p);
}

}  // namespace

KRVOStream& report_error(const char* source_path, int line) {
    cerrp << short_source(source_path) << ", line " << line << ": ";
    return cerrp;
}

void krv_syslog(int priority, const char* format, ...) {
    (void)priority;
    if (format == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0) {
        std::vector<char> text(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        cerrp << std::string(text.data(), static_cast<std::size_t>(n));
    }
    va_end(again);
}
