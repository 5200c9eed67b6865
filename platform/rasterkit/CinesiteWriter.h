#pragma once
// CinesiteWriter: writes Cineon files (extension "cin"). Variants 0 to 7 name the film format
// recorded in the header: academy, cinemascope, full aperture and vistavision, each full (even) and
// half (odd) resolution; the image keeps the pixmap's size. See CineonEncoder.

#include "platform/rasterkit/KRVPixmapWriter.h"

class CinesiteWriter : public KRVPixmapWriter {
  public:
    explicit CinesiteWriter(int variant) : KRVPixmapWriter(variant) {}
    ~CinesiteWriter() override;

    static const ClassDescriptor* inq_class_descriptor_s();
    const ClassDescriptor* inq_class_descriptor() const override;
    static KRVPixmapWriter* new_writer_s(int variant);

    const char* inq_extension() const override { return "cin"; }

  protected:
    bool inq_variant_is_valid() const override;
    bool encode(const KRVPixmap& pixmap, AtomicFileWrite& file) override;
};
