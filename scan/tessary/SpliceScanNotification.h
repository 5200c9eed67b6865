#pragma once
// SpliceScanNotification: where Tessary's image-creation services hand every
// image they make: it goes to the current splice window as a new section or
// overlay image, after the window's resolution check.

#include "platform/naming/ImageCreationNotification.h"

class SpliceScanNotification : public ImageCreationNotification {
  public:
    SpliceScanNotification();
    ~SpliceScanNotification() override;

    // Without a splice window: false, and the image is left to the service.
    // An image the user refuses (the resolution question) is deleted and
    // the answer is true. Otherwise the image is turned upright, taken as a
    // pixmap placed where the image lies in the field, and handed to the
    // window with the service's colour profile; the window's answer (more
    // images wanted or not) is the result, and the window's view is reset.
    bool image_created(AlignedImage** image, ImageCreationService* service) override;
};
