/*
 * Lets a request carry on after a failed image by default.
 */
#include "platform/naming/ImageCreationNotification.h"

ImageCreationNotification::~ImageCreationNotification() = default;

bool ImageCreationNotification::image_access_failed(ImageCreationService*) {
    return true;
}
