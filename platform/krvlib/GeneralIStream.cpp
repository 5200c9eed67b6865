#include "platform/krvlib/GeneralIStream.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/ThreadKeptVector.h"

GeneralIStream::GeneralIStream(const char* path, bool follow_links) {
    set_name(path ? path : "");
    std::vector<std::uint8_t> bytes = ThreadKeptVector<std::uint8_t>::take();
    KRVString reason;
    if (path == nullptr || !krv_read_file(KRVString(path), bytes, &reason, follow_links)) {
        ThreadKeptVector<std::uint8_t>::give_back(std::move(bytes));
        set_error(krv_stream_open_failed,
                  std::string("Cannot read the file: ") + (path ? reason.str() : "no file name"));
        return;
    }
    if (bytes.size() < ThreadKeptVector<std::uint8_t>::min_bytes &&
        bytes.capacity() >= ThreadKeptVector<std::uint8_t>::min_bytes) {
        // A small file in the kept memory: that memory goes back at once,
        // for a large file read while this stream is open.
        std::vector<std::uint8_t> small(bytes.begin(), bytes.end());
        ThreadKeptVector<std::uint8_t>::give_back(std::move(bytes));
        bytes = std::move(small);
    }
    set_bytes(std::move(bytes));
}
