/*
 * Encodes a pixmap as a complete PICT file in memory, then passes the bytes to the file in a
 * single write, so an image that cannot be encoded fails before write_all is called. Each failing
 * step records a code and a reason through fail before encode returns false.
 */
#include "platform/rasterkit/PictWriter.h"

#include "platform/krvlib/ClassManager.h"
#include "platform/rasterkit/AtomicFileWrite.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/KRVPixmapWriterDescriptor.h"
#include "platform/rasterkit/PictEncoder.h"

PictWriter::~PictWriter() = default;

const ClassDescriptor* PictWriter::inq_class_descriptor_s() {
    static KRVPixmapWriterDescriptor cd("PictWriter", "KRVPixmapWriter", &PictWriter::new_writer_s,
                                        -1, ClassManager::inq_main());
    return &cd;
}

const ClassDescriptor* PictWriter::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

KRVPixmapWriter* PictWriter::new_writer_s(int variant) {
    return new PictWriter(variant);
}

bool PictWriter::inq_variant_is_valid() const {
    return inq_variant() == 0;
}

bool PictWriter::encode(const KRVPixmap& pixmap, AtomicFileWrite& file) {
    // PictEncoder::encode refuses these sizes too, but returns only a message; testing first gives
    // a width of 4095 the code k_too_large instead of k_unsupported_pixels.
    if (!PictEncoder::fits(pixmap.inq_width(), pixmap.inq_height())) {
        fail(k_too_large, "The image is too large for a PICT file (at most 4094 x 32767 pixels)");
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::string message;
    if (!PictEncoder::encode(view_of(pixmap), bytes, message)) {
        fail(k_unsupported_pixels, message);
        return false;
    }
    if (!file.write_all(bytes)) {
        fail(file.inq_failure(), file.inq_reason());
        return false;
    }
    return true;
}
