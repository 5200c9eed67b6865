/*
 * Reads and writes the tag file beside an image. Reading is strict: a file that is too long,
 * starts with another line or names no profile counts as no tag, and inq_col_tag_file_exists goes
 * by that same reading. make_col_tag_file writes the two lines the reader expects.
 */
#include "platform/rasterkit/ColTagFiles.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/rasterkit/AtomicFileWrite.h"

namespace {

constexpr const char* k_first_line = "celvan-colour-tag 1";
constexpr std::size_t k_max_size = 8192;

}  // namespace

KRVString inq_col_tag_file_path(const KRVString& image_path) {
    return KRVString(image_path.str() + ".coltag");
}

KRVString inq_col_tag_file_for_image(const KRVString& image_path) {
    if (image_path.is_null()) {
        return {};
    }
    FILE* f = std::fopen(inq_col_tag_file_path(image_path).c_str(), "rb");
    if (f == nullptr) {
        return {};
    }
    // Room for one byte over the limit, so a longer file shows itself by n being 8193 and is
    // refused, not cut.
    std::string text(k_max_size + 1, '\0');
    std::size_t n = std::fread(text.data(), 1, text.size(), f);
    std::fclose(f);
    if (n > k_max_size) {
        return {};
    }
    text.resize(n);
    std::size_t eol = text.find('\n');
    if (eol == std::string::npos) {
        return {};
    }
    std::string first = text.substr(0, eol);
    if (!first.empty() && first.back() == '\r') {
        first.pop_back();
    }
    if (first != k_first_line) {
        return {};
    }
    std::string profile = text.substr(eol + 1);
    // Ends the path at the first CR or LF, so CRLF files work and further lines are ignored.
    std::size_t end = profile.find_first_of("\r\n");
    if (end != std::string::npos) {
        profile.resize(end);
    }
    if (profile.empty() || profile.find('\0') != std::string::npos) {
        return {};
    }
    return KRVString(profile);
}

bool inq_col_tag_file_exists(const KRVString& image_path) {
    return !inq_col_tag_file_for_image(image_path).is_null();
}

bool make_col_tag_file(const KRVString& image_path, const KRVString& profile_path) {
    std::string profile = profile_path.str();
    // The explicit length 3 makes the NUL part of the searched set; a plain literal would end
    // before it.
    if (image_path.is_null() || profile.empty() ||
        profile.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        return false;
    }
    // The built-in name is kept as it is, since made absolute it would name a file.
    if (profile.front() != '/' && strcasecmp(profile.c_str(), "sRGB") != 0) {
        std::vector<char> cwd(4096);
        while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
            // ERANGE means the folder's path did not fit; the buffer doubles from 4096 until one
            // of over 1 MiB is too small as well.
            if (errno != ERANGE || cwd.size() > (1u << 20)) {
                return false;
            }
            cwd.resize(cwd.size() * 2);
        }
        profile = std::string(cwd.data()) + "/" + profile;
    }
    std::string text = std::string(k_first_line) + "\n" + profile + "\n";
    AtomicFileWrite file(inq_col_tag_file_path(image_path).str());
    return file.create() && file.write_all(std::vector<std::uint8_t>(text.begin(), text.end())) &&
           file.commit();
}
