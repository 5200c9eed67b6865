#pragma once
// TiffWriter: writes TIFF files (extension "tif"): variant 1 LZW-compressed
// (by LzwTiffEncoder, its strips side by side on the pixel threads), variant
// 0 uncompressed (through OpenImageIO); 8 or 16 bits per sample as the pixmap
// has them, grey or colour, with associated (premultiplied) alpha when the
// pixmap has alpha, and the pixmap's resolution.
//
// write_tiff_file writes a pixmap to exactly the path given (no extension is
// added), also under a temporary name renamed into place.

#include <string>

#include "platform/rasterkit/KRVPixmapWriter.h"

class TiffWriter : public KRVPixmapWriter {
  public:
    // Compression codes of write_tiff_file.
    enum Compression {
        k_uncompressed = 0,
        k_lzw = 1,
        // JPEG with a quality from 0 to 100, for 8-bit pixmaps without
        // alpha; others are written with LZW instead, as TIFF's JPEG holds
        // neither 16 bits nor an alpha channel.
        k_jpeg = 3,
    };

    explicit TiffWriter(int variant) : KRVPixmapWriter(variant) {}
    ~TiffWriter() override;

    static const ClassDescriptor* inq_class_descriptor_s();
    const ClassDescriptor* inq_class_descriptor() const override;
    static KRVPixmapWriter* new_writer_s(int variant);

    const char* inq_extension() const override { return "tif"; }

    // Writes pixmap as a TIFF file at path with a compression code above and
    // a quality (JPEG only). With with_resolution the pixmap's dots per inch
    // (across, and times its aspect up) are recorded; without, the file
    // holds no resolution. False, with a message in *message when given, for
    // an unknown compression code, an empty pixmap or a failed write.
    static bool write_tiff_file(const KRVPixmap& pixmap, const KRVString& path, int compression,
                                float quality, bool with_resolution,
                                std::string* message = nullptr);

  protected:
    bool inq_variant_is_valid() const override;
    bool encode(const KRVPixmap& pixmap, AtomicFileWrite& file) override;
};

// The form callers use on a pixmap; see TiffWriter::write_tiff_file.
inline bool write_tiff_file(const KRVPixmap& pixmap, const KRVString& path, int compression,
                            float quality, bool with_resolution) {
    return TiffWriter::write_tiff_file(pixmap, path, compression, quality, with_resolution);
}
