#pragma once
// PictWriter: writes QuickDraw pictures (extension "pct"); one variant, 0. Images wider than 4094
// or higher than 32767 pixels fail with type 6. See PictEncoder.

#include "platform/rasterkit/KRVPixmapWriter.h"

class PictWriter : public KRVPixmapWriter {
  public:
    explicit PictWriter(int variant) : KRVPixmapWriter(variant) {}
    ~PictWriter() override;

    static const ClassDescriptor* inq_class_descriptor_s();
    const ClassDescriptor* inq_class_descriptor() const override;
    static KRVPixmapWriter* new_writer_s(int variant);

    const char* inq_extension() const override { return "pct"; }

  protected:
    bool inq_variant_is_valid() const override;
    bool encode(const KRVPixmap& pixmap, AtomicFileWrite& file) override;
};
