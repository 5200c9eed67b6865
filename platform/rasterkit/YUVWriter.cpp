/*
 * Encodes a pixmap as one Y'CbCr frame in memory and writes it out whole, reporting an encoder
 * refusal as unsupported pixels and a write failure with the file's own code and reason.
 */
#include "platform/rasterkit/YUVWriter.h"

#include "platform/krvlib/ClassManager.h"
#include "platform/rasterkit/AtomicFileWrite.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/KRVPixmapWriterDescriptor.h"
#include "platform/rasterkit/VideoFrameEncoder.h"

YUVWriter::~YUVWriter() = default;

const ClassDescriptor* YUVWriter::inq_class_descriptor_s() {
    // Built on the first call and kept until the program exits, so the pointer returned stays good
    // between calls.
    static KRVPixmapWriterDescriptor cd("YUVWriter", "KRVPixmapWriter", &YUVWriter::new_writer_s,
                                        -1, ClassManager::inq_main());
    return &cd;
}

const ClassDescriptor* YUVWriter::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

KRVPixmapWriter* YUVWriter::new_writer_s(int variant) {
    return new YUVWriter(variant);
}

bool YUVWriter::inq_variant_is_valid() const {
    return inq_variant() == 0 || inq_variant() == 1;
}

bool YUVWriter::encode(const KRVPixmap& pixmap, AtomicFileWrite& file) {
    // Holds two bytes a pixel: 720 x 576 x 2 = 829440 for variant 0, 699840 for variant 1.
    std::vector<std::uint8_t> bytes;
    std::string message;
    if (!VideoFrameEncoder::encode(VideoFrameEncoder::k_yuv, view_of(pixmap), inq_variant(), bytes,
                                   message)) {
        fail(k_unsupported_pixels, message);
        return false;
    }
    if (!file.write_all(bytes)) {
        fail(file.inq_failure(), file.inq_reason());
        return false;
    }
    return true;
}
