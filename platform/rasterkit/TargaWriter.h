#pragma once
// TargaWriter: writes Truevision Targa files (extension "tga") through OpenImageIO, uncompressed, 8
// bits per sample (16-bit pixmaps are narrowed), alpha stored straight as the format wants; one
// variant, 0. Images larger than 65535 pixels either way fail with type 6.

#include "platform/rasterkit/KRVPixmapWriter.h"

class TargaWriter : public KRVPixmapWriter {
  public:
    explicit TargaWriter(int variant) : KRVPixmapWriter(variant) {}
    ~TargaWriter() override;

    static const ClassDescriptor* inq_class_descriptor_s();
    const ClassDescriptor* inq_class_descriptor() const override;
    static KRVPixmapWriter* new_writer_s(int variant);

    const char* inq_extension() const override { return "tga"; }

  protected:
    bool inq_variant_is_valid() const override;
    bool encode(const KRVPixmap& pixmap, AtomicFileWrite& file) override;
};
