/*
 * Connects CineonEncoder to the pixmap writer classes. The class descriptor carries new_writer_s,
 * which makes a writer for a variant; encode then has the whole file built in memory and hands it
 * to the output file in one call, reporting a failure of either step through fail.
 */
#include "platform/rasterkit/CinesiteWriter.h"

#include "platform/krvlib/ClassManager.h"
#include "platform/rasterkit/AtomicFileWrite.h"
#include "platform/rasterkit/CineonEncoder.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/KRVPixmapWriterDescriptor.h"

CinesiteWriter::~CinesiteWriter() = default;

const ClassDescriptor* CinesiteWriter::inq_class_descriptor_s() {
    static KRVPixmapWriterDescriptor cd("CinesiteWriter", "KRVPixmapWriter",
                                        &CinesiteWriter::new_writer_s, -1,
                                        ClassManager::inq_main());
    return &cd;
}

const ClassDescriptor* CinesiteWriter::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

KRVPixmapWriter* CinesiteWriter::new_writer_s(int variant) {
    return new CinesiteWriter(variant);
}

// The range must match the eight film formats that CineonEncoder::inq_variant accepts.
bool CinesiteWriter::inq_variant_is_valid() const {
    return inq_variant() >= 0 && inq_variant() <= 7;
}

bool CinesiteWriter::encode(const KRVPixmap& pixmap, AtomicFileWrite& file) {
    std::vector<std::uint8_t> bytes;
    std::string message;
    // Encoding comes first, so no bytes are written for an image that cannot be encoded.
    if (!CineonEncoder::encode(view_of(pixmap), inq_variant(), bytes, message)) {
        fail(k_unsupported_pixels, message);
        return false;
    }
    if (!file.write_all(bytes)) {
        fail(file.inq_failure(), file.inq_reason());
        return false;
    }
    return true;
}
