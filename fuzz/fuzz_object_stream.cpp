// Fuzz target: any bytes read as an object stream, expecting any class.
// The stream must end in an object or an error state, never a fault.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KRVIStream is(data, size);
    // Read objects until the stream ends or fails, as a part file is read.
    // They stay alive until the stream is done: later items may refer back.
    std::vector<std::unique_ptr<KRVObject>> objects;
    for (int i = 0; i < 8 && is.inq_error_state() == 0 && is.inq_remaining() > 0; ++i) {
        objects.emplace_back(is.read_owned_object(nullptr));
        int n = 0;
        is >> n;
    }
    return 0;
}
