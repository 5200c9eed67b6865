/*
 * Encodes a pixmap as one Y'IQ frame held in memory, then hands it to the file in a single write;
 * the class descriptor carries new_writer_s, the function that creates the writer.
 */
#include "platform/rasterkit/YIQWriter.h"

#include "platform/krvlib/ClassManager.h"
#include "platform/rasterkit/AtomicFileWrite.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/KRVPixmapWriterDescriptor.h"
#include "platform/rasterkit/VideoFrameEncoder.h"

YIQWriter::~YIQWriter() = default;

const ClassDescriptor* YIQWriter::inq_class_descriptor_s() {
    static KRVPixmapWriterDescriptor cd("YIQWriter", "KRVPixmapWriter", &YIQWriter::new_writer_s,
                                        -1, ClassManager::inq_main());
    return &cd;
}

const ClassDescriptor* YIQWriter::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

KRVPixmapWriter* YIQWriter::new_writer_s(int variant) {
    return new YIQWriter(variant);
}

// Just the two variants for which VideoFrameEncoder::lines_for_variant has a line count; it gives
// 0 for others.
bool YIQWriter::inq_variant_is_valid() const {
    return inq_variant() == 0 || inq_variant() == 1;
}

bool YIQWriter::encode(const KRVPixmap& pixmap, AtomicFileWrite& file) {
    std::vector<std::uint8_t> bytes;
    std::string message;
    // Encoding comes before the write, so a refused pixmap puts no bytes in the file.
    if (!VideoFrameEncoder::encode(VideoFrameEncoder::k_yiq, view_of(pixmap), inq_variant(), bytes,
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
