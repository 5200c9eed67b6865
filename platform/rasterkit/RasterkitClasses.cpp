// Registers rasterkit's classes when the library loads, in a fixed order.
// Each descriptor is a function-local static, so asking for it here is safe
// whatever order the libraries' static initialisers run in.

#include "platform/rasterkit/BitmapAlignment.h"
#include "platform/rasterkit/CinesiteWriter.h"
#include "platform/rasterkit/KRVPixmapWriter.h"
#include "platform/rasterkit/PictWriter.h"
#include "platform/rasterkit/TargaWriter.h"
#include "platform/rasterkit/TiffWriter.h"
#include "platform/rasterkit/YIQWriter.h"
#include "platform/rasterkit/YUVWriter.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    KRVPixmapWriter::inq_class_descriptor_s();
    TiffWriter::inq_class_descriptor_s();
    TargaWriter::inq_class_descriptor_s();
    YUVWriter::inq_class_descriptor_s();
    YIQWriter::inq_class_descriptor_s();
    PictWriter::inq_class_descriptor_s();
    CinesiteWriter::inq_class_descriptor_s();
    BitmapAlignment::inq_class_descriptor_s();
    return true;
}();

}  // namespace
