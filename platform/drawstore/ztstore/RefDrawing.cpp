/*
 * Builds a ready-to-paint drawing inside the constructor: it takes over the image, records its
 * alignment and orientation, converts the pixels to a greyscale and segments that at once.
 */
#include "platform/drawstore/ztstore/RefDrawing.h"

#include <memory>

#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/ProcessParams.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/KRVPixmap.h"

RefDrawing::RefDrawing(AlignedImage** holder, KRVFile* file, ChangeMngr* undo, const Lut* lut)
    : Drawing(file, undo) {
    // Ownership moves to a local pointer, so the image is deleted on the early returns as well.
    std::unique_ptr<AlignedImage> image(holder ? *holder : nullptr);
    if (holder) {
        *holder = nullptr;
    }
    if (!image || !image->inq_image()) {
        KRV_REPORT_ERROR() << "No image was given for a new drawing; it stays unscanned.\n";
        return;
    }
    DrawingInfo* info = inq_info4readwrite();
    info->set_alignment(image->inq_alignment());
    info->set_orientation(image->inq_orientation());
    std::unique_ptr<KRVPixmap> grey = greyscale_from(*image->inq_image(), lut);
    if (!grey) {
        KRV_REPORT_ERROR() << "The image for a new drawing has no readable pixels; it stays "
                              "unscanned.\n";
        return;
    }
    // Segmentation works on the drawing's own greyscale, so it has to be adopted before process()
    // runs.
    adopt_greyscale(std::move(grey));
    ProcessParams params;
    // 128 applies when the setting is absent.
    params.line_threshold = KRVDefaults::inq_default("ProcessLineThreshold", 128);
    process(params);
}

RefDrawing::~RefDrawing() = default;

const DrawingFunc* RefDrawing::create_functions() {
    return DrawingProvider::inq_builtin_drawing_funcs();
}
