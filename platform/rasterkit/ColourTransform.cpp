/*
 * Converts single colours and whole pixmaps between two LittleCMS profiles, grey or RGB on either
 * side. Both public conversions check is_valid() first and then ask transform_for() for a
 * LittleCMS transform, which is built on first use and kept in a slot table until the destructor
 * runs. Single colours may cross between grey and RGB. Pixmaps are rewritten in their own layout,
 * so both profiles must be of the pixmap's kind. Only the slot table changes after construction,
 * and a mutex guards it.
 */
#include "platform/rasterkit/ColourTransform.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/rasterkit/KRVPixmap.h"

namespace {

// Two and four samples mean grey or RGB plus alpha, which LittleCMS counts as an extra channel and
// not as a colour.
cmsUInt32Number lcms_format(int spp, int bps) {
    bool wide = bps == 16;
    switch (spp) {
        case 1:
            return wide ? TYPE_GRAY_16 : TYPE_GRAY_8;
        case 2:
            return wide ? TYPE_GRAYA_16 : TYPE_GRAYA_8;
        case 3:
            return wide ? TYPE_RGB_16 : TYPE_RGB_8;
        default:
            return wide ? TYPE_RGBA_16 : TYPE_RGBA_8;
    }
}

// Layouts of 1 to 4 samples fill slots 0 to 7: RGB at 16 bits gives (3 - 1) * 2 + 1 = 5.
int slot_of(int spp, int bps) {
    return (spp - 1) * 2 + (bps == 16 ? 1 : 0);
}

}  // namespace

// A null profile leaves its flags false, so is_valid() fails and no transform is ever created from
// it.
ColourTransform::ColourTransform(void* from_profile, void* to_profile)
    : m_from(from_profile), m_to(to_profile) {
    if (m_from != nullptr) {
        cmsColorSpaceSignature s = cmsGetColorSpace(static_cast<cmsHPROFILE>(m_from));
        m_from_rgb = s == cmsSigRgbData;
        m_from_grey = s == cmsSigGrayData;
    }
    if (m_to != nullptr) {
        cmsColorSpaceSignature s = cmsGetColorSpace(static_cast<cmsHPROFILE>(m_to));
        m_to_rgb = s == cmsSigRgbData;
        m_to_grey = s == cmsSigGrayData;
    }
}

// Both profiles are closed here, so the constructor must be given two separate handles that nobody
// else closes.
ColourTransform::~ColourTransform() {
    for (void*& t : m_transforms) {
        if (t != nullptr) {
            cmsDeleteTransform(static_cast<cmsHTRANSFORM>(t));
        }
    }
    if (m_from != nullptr) {
        cmsCloseProfile(static_cast<cmsHPROFILE>(m_from));
    }
    if (m_to != nullptr) {
        cmsCloseProfile(static_cast<cmsHPROFILE>(m_to));
    }
}

bool ColourTransform::is_valid() const {
    return (m_from_rgb || m_from_grey) && (m_to_rgb || m_to_grey);
}

void* ColourTransform::transform_for(int spp, int bps) const {
    // Slot 8 is the double-precision colour transform (spp 0).
    int slot = spp == 0 ? 8 : slot_of(spp, bps);
    // Held through creation, so two threads cannot both fill a slot. The handle is used after the
    // lock is released, which works because a filled slot stays unchanged until destruction.
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_transforms[slot] == nullptr) {
        cmsUInt32Number in_format;
        cmsUInt32Number out_format;
        if (spp == 0) {
            // Single colours go through 16 bits, plenty for 0..1 values.
            in_format = m_from_rgb ? TYPE_RGB_16 : TYPE_GRAY_16;
            out_format = m_to_rgb ? TYPE_RGB_16 : TYPE_GRAY_16;
        } else {
            in_format = lcms_format(spp, bps);
            out_format = in_format;
        }
        // No one-pixel cache: the transform is shared between threads.
        m_transforms[slot] = cmsCreateTransform(
            static_cast<cmsHPROFILE>(m_from), in_format, static_cast<cmsHPROFILE>(m_to), out_format,
            INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA | cmsFLAGS_NOCACHE);
    }
    // Null when LittleCMS could not create the transform; the slot then stays empty and the next
    // call tries again.
    return m_transforms[slot];
}

KRVColour ColourTransform::transform(const KRVColour& colour) const {
    if (!is_valid()) {
        return colour;
    }
    auto* t = static_cast<cmsHTRANSFORM>(transform_for(0, 0));
    if (t == nullptr) {
        return colour;
    }
    // Clamping keeps the rounded result within 16 bits: 0.5 becomes 32768, and 1.7 becomes 65535.
    auto to16 = [](double v) {
        return static_cast<cmsUInt16Number>(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0));
    };
    cmsUInt16Number in[3] = {to16(colour.inq_red()), to16(colour.inq_green()),
                             to16(colour.inq_blue())};
    if (m_from_grey) {
        // A grey profile's colour is the luma of the colour given.
        in[0] =
            to16(0.299 * colour.inq_red() + 0.587 * colour.inq_green() + 0.114 * colour.inq_blue());
    }
    cmsUInt16Number out[3] = {0, 0, 0};
    cmsDoTransform(t, in, out, 1);
    // A grey target writes only the first sample, so it is copied to make red, green and blue
    // equal.
    if (m_to_grey) {
        out[1] = out[2] = out[0];
    }
    return KRVColour(out[0] / 65535.0, out[1] / 65535.0, out[2] / 65535.0, colour.inq_alpha());
}

bool ColourTransform::transform_pixmap(KRVPixmap& pixmap) const {
    int spp = pixmap.inq_samples_per_pixel();
    int bps = pixmap.inq_bits_per_sample();
    bool colour = spp >= 3;
    // The result overwrites the source samples, so a grey to RGB pair, which changes the sample
    // count, is refused here.
    if (!is_valid() || pixmap.is_empty() ||
        (colour ? !(m_from_rgb && m_to_rgb) : !(m_from_grey && m_to_grey))) {
        return false;
    }
    auto* t = static_cast<cmsHTRANSFORM>(transform_for(spp, bps));
    if (t == nullptr) {
        return false;
    }
    const int w = pixmap.inq_width();
    if (!pixmap.inq_alpha()) {
        for (int y = 0; y < pixmap.inq_height(); ++y) {
            unsigned char* row = pixmap.inq_row(y);
            // The count is in pixels, not samples. Input and output may be the same row because
            // their formats are identical.
            cmsDoTransform(t, row, row, static_cast<cmsUInt32Number>(w));
        }
        return true;
    }
    // Profiles apply to straight colours: divide by alpha, convert, and
    // multiply again, a row at a time.
    const int colours = spp - 1;
    const std::size_t n = static_cast<std::size_t>(w) * spp;
    if (bps == 16) {
        // One scratch row serves the whole pixmap; the original row keeps the alpha needed for
        // multiplying back.
        std::vector<std::uint16_t> straight(n);
        for (int y = 0; y < pixmap.inq_height(); ++y) {
            auto* row = reinterpret_cast<std::uint16_t*>(pixmap.inq_row(y));
            for (std::size_t i = 0; i < n; i += spp) {
                std::uint32_t a = row[i + colours];
                for (int c = 0; c < colours; ++c) {
                    // Zero alpha would divide by zero, so such pixels become black. Adding a / 2
                    // rounds to nearest, and the largest sum, 65535 * 65535 + 32767, still fits 32
                    // bits. The minimum catches colours greater than their alpha.
                    straight[i + c] = a == 0 ? 0
                                             : static_cast<std::uint16_t>(std::min<std::uint32_t>(
                                                   65535, (row[i + c] * 65535u + a / 2) / a));
                }
                straight[i + colours] = static_cast<std::uint16_t>(a);
            }
            cmsDoTransform(t, straight.data(), straight.data(), static_cast<cmsUInt32Number>(w));
            for (std::size_t i = 0; i < n; i += spp) {
                std::uint32_t a = row[i + colours];
                for (int c = 0; c < colours; ++c) {
                    // Even a straight value of 65535 gives back exactly a, so no colour ends up
                    // above its alpha.
                    row[i + c] =
                        static_cast<std::uint16_t>((straight[i + c] * a + 32767u) / 65535u);
                }
            }
        }
    } else {
        std::vector<std::uint8_t> straight(n);
        for (int y = 0; y < pixmap.inq_height(); ++y) {
            unsigned char* row = pixmap.inq_row(y);
            for (std::size_t i = 0; i < n; i += spp) {
                unsigned a = row[i + colours];
                for (int c = 0; c < colours; ++c) {
                    // With alpha 128, a stored 64 becomes (16320 + 64) / 128 = 128; if the
                    // profiles leave that unchanged, the way back gives (16384 + 127) / 255 = 64.
                    straight[i + c] = a == 0 ? 0
                                             : static_cast<std::uint8_t>(
                                                   std::min(255u, (row[i + c] * 255u + a / 2) / a));
                }
                straight[i + colours] = static_cast<std::uint8_t>(a);
            }
            cmsDoTransform(t, straight.data(), straight.data(), static_cast<cmsUInt32Number>(w));
            for (std::size_t i = 0; i < n; i += spp) {
                unsigned a = row[i + colours];
                for (int c = 0; c < colours; ++c) {
                    // Only colours are written, so the row's alpha stays exactly as it was.
                    row[i + c] = static_cast<unsigned char>((straight[i + c] * a + 127u) / 255u);
                }
            }
        }
    }
    return true;
}
