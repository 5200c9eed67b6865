#pragma once
// ColourTransform: a conversion of colours from one colour profile to
// another (LittleCMS 2), for single colours and for pixmaps.
//
// Alpha is kept as it is; pixmap colours stay premultiplied (they are
// converted as straight colours and multiplied by alpha again). One transform
// may be used from several threads at once.

#include <memory>
#include <mutex>

#include "platform/krvlib/KRVColour.h"

class KRVPixmap;

class ColourTransform {
  public:
    // Takes over two LittleCMS profile handles (cmsHPROFILE). Profiles of
    // other colour spaces than RGB or grey make a transform that converts
    // nothing (is_valid false).
    ColourTransform(void* from_profile, void* to_profile);
    ColourTransform(const ColourTransform&) = delete;
    ColourTransform& operator=(const ColourTransform&) = delete;
    ~ColourTransform();

    // Whether colours can be converted.
    bool is_valid() const;

    // The colour converted (components held to 0..1 first); alpha kept. An
    // invalid transform answers the colour unchanged.
    KRVColour transform(const KRVColour& colour) const;
    void transform_in_place(KRVColour& colour) const { colour = transform(colour); }
    // Converts every pixel of a pixmap whose samples match the source
    // profile (colour pixmaps for RGB profiles, grey for grey ones) to the
    // target profile's space, when that has the same number of colours.
    // False, changing nothing, when the pixmap does not match.
    bool transform_pixmap(KRVPixmap& pixmap) const;

  private:
    void* transform_for(int spp, int bps) const;

    void* m_from = nullptr;
    void* m_to = nullptr;
    bool m_from_rgb = false;
    bool m_from_grey = false;
    bool m_to_rgb = false;
    bool m_to_grey = false;
    mutable std::mutex m_mutex;
    // Transforms by pixmap layout (spp 1..4 x 8/16 bits) and for doubles.
    mutable void* m_transforms[9] = {};
};
