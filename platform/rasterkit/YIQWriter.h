#pragma once
// YIQWriter: writes raw 4:2:2 Y'IQ video frames (extension "yiq"): variant 0 a 625-line frame (720
// x 576), 1 a 525-line frame (720 x 486). See VideoFrameEncoder.

#include "platform/rasterkit/KRVPixmapWriter.h"

class YIQWriter : public KRVPixmapWriter {
  public:
    explicit YIQWriter(int variant) : KRVPixmapWriter(variant) {}
    ~YIQWriter() override;

    static const ClassDescriptor* inq_class_descriptor_s();
    const ClassDescriptor* inq_class_descriptor() const override;
    static KRVPixmapWriter* new_writer_s(int variant);

    const char* inq_extension() const override { return "yiq"; }

  protected:
    bool inq_variant_is_valid() const override;
    bool encode(const KRVPixmap& pixmap, AtomicFileWrite& file) override;
};
