/*
 * Plugs the Targa format into the pixmap writers: the descriptor carries the factory that makes a
 * writer, and encode checks the size, then leaves the encoding to the shared library path.
 */
#include "platform/rasterkit/TargaWriter.h"

#include "platform/krvlib/ClassManager.h"
#include "platform/rasterkit/AtomicFileWrite.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/KRVPixmapWriterDescriptor.h"

TargaWriter::~TargaWriter() = default;

const ClassDescriptor* TargaWriter::inq_class_descriptor_s() {
    // Built once, on the first call, so every caller gets the same descriptor address.
    static KRVPixmapWriterDescriptor cd("TargaWriter", "KRVPixmapWriter",
                                        &TargaWriter::new_writer_s, -1, ClassManager::inq_main());
    return &cd;
}

const ClassDescriptor* TargaWriter::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

KRVPixmapWriter* TargaWriter::new_writer_s(int variant) {
    return new TargaWriter(variant);
}

bool TargaWriter::inq_variant_is_valid() const {
    return inq_variant() == 0;
}

bool TargaWriter::encode(const KRVPixmap& pixmap, AtomicFileWrite& file) {
    // Targa headers hold width and height in 16-bit fields, so 65535 passes and 65536 fails before
    // any data is written.
    if (pixmap.inq_width() > 65535 || pixmap.inq_height() > 65535) {
        fail(k_too_large, "The image is too large for a Targa file (at most 65535 x 65535 pixels)");
        return false;
    }
    ImageFileAccess::WriteOptions options;
    options.compression = "none";
    return write_through_library("targa", pixmap, options, file);
}
