#pragma once
// KRVFont: a typeface and pixel size for text on canvases, with its
// measurements (see KRVFontEngine for the units and faces).
//
// Type 0 is the sans-serif face, type 1 the fixed-pitch face. A size of 0 or
// less is taken as 1 pixel.

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"

class GraphicCanvas_PBC;

class KRVFont : public KRVObject {
  public:
    enum FontType { SansSerif = 0, FixedPitch = 1 };

    KRVFont(int type = SansSerif, double size = 12);
    KRVFont(const KRVFont&) = default;
    KRVFont& operator=(const KRVFont&) = default;
    ~KRVFont() override;

    int inq_type() const { return m_type; }
    double inq_size() const { return m_size; }

    // Ascent plus descent.
    double inq_font_height() const;
    double inq_ascent() const;
    double inq_descent() const;
    double inq_string_width(const KRVString& text) const;
    // (width, height) of the text on one line.
    Vector2 inq_string_dimensions(const KRVString& text) const;

    // Makes this the font the canvas draws its text in (the canvas keeps a
    // copy, so the font may go away afterwards).
    void set_in_canvas(GraphicCanvas_PBC* canvas) const;

    bool operator==(const KRVFont& o) const { return m_type == o.m_type && m_size == o.m_size; }
    bool operator!=(const KRVFont& o) const { return !(*this == o); }

  private:
    int m_type;
    double m_size;
};
