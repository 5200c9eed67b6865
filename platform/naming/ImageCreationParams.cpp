/*
 * Holds the request settings to values the services can use, refusing unknown image types and
 * limiting numbers.
 */
#include "platform/naming/ImageCreationParams.h"

#include <algorithm>
#include <cmath>

namespace {

double held_to_range(double value) {
    // NaN needs its own test because its comparisons are all false, so clamp would hand it back
    // unchanged.
    if (std::isnan(value)) {
        return 0;
    }
    return std::clamp(value, -100.0, 100.0);
}

}  // namespace

ImageCreationParams::~ImageCreationParams() = default;

bool ImageCreationParams::set_image_type(int type) {
    if (type != k_image_type_any && type != k_image_type_colour && type != k_image_type_grey) {
        return false;
    }
    m_image_type = type;
    return true;
}

KRVString ImageCreationParams::inq_refusal_text() const {
    if (m_refusal_text.is_null()) {
        return KRVString("cannot use color images here.");
    }
    return m_refusal_text;
}

void ImageCreationParams::set_brightness(double value) {
    m_brightness = held_to_range(value);
    // The flag tells a chosen 0 from a value never set; both read as 0.
    m_has_brightness = true;
}

void ImageCreationParams::set_contrast(double value) {
    m_contrast = held_to_range(value);
    m_has_contrast = true;
}

void ImageCreationParams::clear_brightness_and_contrast() {
    m_has_brightness = false;
    m_has_contrast = false;
    m_brightness = 0;
    m_contrast = 0;
}
