#include "platform/krvlib/GeneralIStream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

GeneralIStream::GeneralIStream(const char* path) {
    set_name(path ? path : "");
    std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (f == nullptr) {
        set_error(krv_stream_open_failed,
                  std::string("Cannot open the file: ") + std::strerror(errno));
        return;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    bool failed = std::ferror(f) != 0;
    int why = errno;
    std::fclose(f);
    if (failed) {
        set_error(krv_stream_open_failed,
                  std::string("Cannot read the file: ") + std::strerror(why));
        return;
    }
    set_bytes(std::move(bytes));
}
