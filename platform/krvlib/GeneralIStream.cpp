#include "platform/krvlib/GeneralIStream.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/krvlib/KRVFileSystem.h"

GeneralIStream::GeneralIStream(const char* path, bool follow_links) {
    set_name(path ? path : "");
    std::vector<std::uint8_t> bytes;
    KRVString reason;
    if (path == nullptr || !krv_read_file(KRVString(path), bytes, &reason, follow_links)) {
        set_error(krv_stream_open_failed,
                  std::string("Cannot read the file: ") + (path ? reason.str() : "no file name"));
        return;
    }
    set_bytes(std::move(bytes));
}
