// Fuzz target: any bytes read as an object stream, expecting any class.
// The stream must end in an object or an error state, never a fault.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KRVIStream is(data, size);
    // Read objects until the stream ends or fails, as a part file is read.
    for (int i = 0; i < 8 && is.inq_error_state() == 0 && is.inq_remaining() > 0; ++i) {
        std::unique_ptr<KRVObject> obj(is.read_owned_object(nullptr));
        int n = 0;
        is >> n;
    }
    return 0;
}
