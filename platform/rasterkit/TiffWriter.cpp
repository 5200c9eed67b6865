/*
 * Writes pixmaps as TIFF by two routes that share the resolution rule and the buffer view. As a
 * registered writer class, an object's variant picks the compression, and encode fills the
 * temporary file its caller supplies, leaving the commit to others. The standalone route,
 * write_tiff_file, takes a compression code and runs the whole sequence itself: create the
 * temporary file, write it, record the expected size, commit.
 */
#include "platform/rasterkit/TiffWriter.h"

#include <cmath>

#include "platform/krvlib/ClassManager.h"
#include "platform/rasterkit/AtomicFileWrite.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/KRVPixmapWriterDescriptor.h"
#include "platform/rasterkit/LzwTiffEncoder.h"

TiffWriter::~TiffWriter() = default;

const ClassDescriptor* TiffWriter::inq_class_descriptor_s() {
    // Built once, on the first call, so every caller gets the same descriptor address.
    static KRVPixmapWriterDescriptor cd("TiffWriter", "KRVPixmapWriter", &TiffWriter::new_writer_s,
                                        -1, ClassManager::inq_main());
    return &cd;
}

const ClassDescriptor* TiffWriter::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

KRVPixmapWriter* TiffWriter::new_writer_s(int variant) {
    return new TiffWriter(variant);
}

// Variant 0 is uncompressed and 1 is LZW; encode treats anything but 1 as uncompressed.
bool TiffWriter::inq_variant_is_valid() const {
    return inq_variant() == 0 || inq_variant() == 1;
}

namespace {

// Sets both resolutions or neither: a zero, negative or non-finite dpi or aspect leaves the
// options as they were. A dpi of 300 with aspect 2 gives 300 across and 600 down.
void resolution_of(const KRVPixmap& pixmap, ImageFileAccess::WriteOptions& options) {
    double dpi = pixmap.inq_dpi();
    double aspect = pixmap.inq_aspect();
    if (dpi > 0 && std::isfinite(dpi) && aspect > 0 && std::isfinite(aspect)) {
        options.dpi_x = dpi;
        options.dpi_y = dpi * aspect;
    }
}

}  // namespace

bool TiffWriter::encode(const KRVPixmap& pixmap, AtomicFileWrite& file) {
    ImageFileAccess::WriteOptions options;
    options.compression = inq_variant() == 1 ? "lzw" : "none";
    resolution_of(pixmap, options);
    const RasterBuffer view = view_of(pixmap);
    // LZW images the strip encoder cannot take still go to the library, with the same options.
    if (inq_variant() != 1 || !LzwTiffEncoder::can_write(view)) {
        return write_through_library("tiff", pixmap, options, file);
    }
    // The library compresses on one thread; a frame's strips are compressed
    // side by side here.
    LzwTiffEncoder::Outcome written;
    if (!LzwTiffEncoder::write(file.inq_temp_path(), view, options.dpi_x, options.dpi_y,
                               &written)) {
        fail(written.io_failure ? k_write_error : k_library_error, KRVString(written.message));
        return false;
    }
    file.set_expected_size(written.bytes);
    return true;
}

bool TiffWriter::write_tiff_file(const KRVPixmap& pixmap, const KRVString& path, int compression,
                                 float quality, bool with_resolution, std::string* message) {
    // Lets the code below set msg freely when the caller passed no message.
    std::string local;
    std::string& msg = message ? *message : local;
    ImageFileAccess::WriteOptions options;
    switch (compression) {
        case k_uncompressed:
            options.compression = "none";
            break;
        case k_lzw:
            options.compression = "lzw";
            break;
        case k_jpeg:
            // JPEG is used just for 8-bit pixmaps without alpha; others fall back to LZW without
            // an error.
            options.compression =
                (pixmap.inq_bits_per_sample() == 8 && !pixmap.inq_alpha()) ? "jpeg" : "lzw";
            // Rounded and held to 1..100, so 0 becomes 1 and 89.6 becomes 90; NaN or infinity
            // gives 75.
            options.quality =
                std::isfinite(quality)
                    ? static_cast<int>(std::lround(std::fmin(100.0, std::fmax(1.0, quality))))
                    : 75;
            break;
        default:
            msg = "Unknown TIFF compression code " + std::to_string(compression);
            return false;
    }
    RasterBuffer view = view_of(pixmap);
    if (!view.is_valid()) {
        msg = "There is no image to write";
        return false;
    }
    if (with_resolution) {
        resolution_of(pixmap, options);
    }
    AtomicFileWrite file(path.str());
    if (!file.create()) {
        msg = file.inq_error_msg();
        return false;
    }
    ImageFileAccess::WriteResult written;
    if (!ImageFileAccess::write_image("tiff", file.inq_temp_path(), view, options, msg, &written)) {
        msg = "Cannot write '" + path.str() + "': " + msg;
        return false;
    }
    // Must come before commit, which is given the size the writer reported.
    file.set_expected_size(written.bytes);
    if (!file.commit()) {
        msg = file.inq_error_msg();
        return false;
    }
    return true;
}
