#include "platform/krvlib/KRVColour.h"

#include <algorithm>
#include <cmath>

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(KRVColour, "KRVObject", -1)

namespace {

double clamp01(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    return std::clamp(v, 0.0, 1.0);
}

// Luminance and the two chrominance axes of the NTSC YIQ encoding.
struct Yiq {
    double y, i, q;
};

Yiq to_yiq(double r, double g, double b) {
    return {0.299 * r + 0.587 * g + 0.114 * b, 0.596 * r - 0.274 * g - 0.322 * b,
            0.211 * r - 0.523 * g + 0.312 * b};
}

// Composite limits in units of the luminance range (black 7.5 IRE, white
// 100 IRE): the signal may swing up to 110 IRE and down to -20 IRE.
constexpr double ire_setup = 7.5;
constexpr double ire_range = 100.0 - ire_setup;
constexpr double max_composite = (110.0 - ire_setup) / ire_range;
constexpr double min_composite = (-20.0 - ire_setup) / ire_range;
// Rounding slack, so that a colour just made legal still tests legal.
constexpr double legal_slack = 1e-9;

// The largest fraction of the colour's chrominance the limits allow (1 when
// they allow all of it).
double legal_chroma_fraction(const Yiq& c) {
    double chroma = std::hypot(c.i, c.q);
    double fraction = 1.0;
    if (c.y + chroma > max_composite) {
        fraction = std::min(fraction, (max_composite - c.y) / chroma);
    }
    if (c.y - chroma < min_composite) {
        fraction = std::min(fraction, (c.y - min_composite) / chroma);
    }
    return std::max(fraction, 0.0);
}

double wrap_degrees(double h) {
    h = std::fmod(h, 360.0);
    if (h < 0) {
        h += 360.0;
    }
    // fmod of a tiny negative value can round up to exactly 360.
    return h >= 360.0 ? 0.0 : h;
}

}  // namespace

KRVColour::KRVColour(KRVIStream& is) : KRVObject(is) {
    is >> m_r >> m_g >> m_b >> m_a;
}

KRVColour::~KRVColour() = default;

void KRVColour::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << m_r << m_g << m_b << m_a;
}

bool KRVColour::is_same_as(const KRVObject* other) const {
    const auto* c = dynamic_cast<const KRVColour*>(other);
    return c != nullptr && *c == *this;
}

void KRVColour::dump_on(KRVOStream& os) const {
    os << "(" << m_r << ", " << m_g << ", " << m_b << ", " << m_a << ")";
}

KRVObject* KRVColour::clone() const {
    return new KRVColour(*this);
}

void KRVColour::inq_hsb(double& hue, double& saturation, double& brightness) const {
    double r = clamp01(m_r), g = clamp01(m_g), b = clamp01(m_b);
    double hi = std::max({r, g, b});
    double lo = std::min({r, g, b});
    double range = hi - lo;
    brightness = hi;
    saturation = hi > 0 ? range / hi : 0;
    if (range <= 0) {
        hue = 0;
        return;
    }
    double h;
    if (hi == r) {
        h = (g - b) / range;
    } else if (hi == g) {
        h = 2.0 + (b - r) / range;
    } else {
        h = 4.0 + (r - g) / range;
    }
    hue = wrap_degrees(h * 60.0);
}

void KRVColour::set_hsb(double hue, double saturation, double brightness) {
    double s = clamp01(saturation);
    double v = clamp01(brightness);
    double h = std::isfinite(hue) ? wrap_degrees(hue) / 60.0 : 0.0;
    int sector = static_cast<int>(h);  // 0..5
    double f = h - sector;
    double p = v * (1 - s);
    double q = v * (1 - s * f);
    double t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0:
            set_rgb(v, t, p);
            break;
        case 1:
            set_rgb(q, v, p);
            break;
        case 2:
            set_rgb(p, v, t);
            break;
        case 3:
            set_rgb(p, q, v);
            break;
        case 4:
            set_rgb(t, p, v);
            break;
        default:
            set_rgb(v, p, q);
            break;
    }
}

void KRVColour::inq_cmyk(double& c, double& m, double& y, double& k) const {
    double r = clamp01(m_r), g = clamp01(m_g), b = clamp01(m_b);
    k = 1 - std::max({r, g, b});
    if (k >= 1) {
        c = m = y = 0;
        return;
    }
    c = (1 - r - k) / (1 - k);
    m = (1 - g - k) / (1 - k);
    y = (1 - b - k) / (1 - k);
}

void KRVColour::set_cmyk(double c, double m, double y, double k) {
    double white = 1 - clamp01(k);
    set_rgb((1 - clamp01(c)) * white, (1 - clamp01(m)) * white, (1 - clamp01(y)) * white);
}

void KRVColour::interpolate_hsb_to(const KRVColour& to, float t) {
    double h0, s0, v0, h1, s1, v1;
    inq_hsb(h0, s0, v0);
    to.inq_hsb(h1, s1, v1);
    bool hueless0 = s0 <= 0 || v0 <= 0;
    bool hueless1 = s1 <= 0 || v1 <= 0;
    if (hueless0 && !hueless1) {
        h0 = h1;
    } else if (hueless1) {
        h1 = h0;
    }
    double dh = h1 - h0;
    if (dh > 180.0) {
        dh -= 360.0;
    } else if (dh < -180.0) {
        dh += 360.0;
    }
    double alpha = m_a + t * (to.m_a - m_a);
    set_hsb(h0 + t * dh, s0 + t * (s1 - s0), v0 + t * (v1 - v0));
    m_a = alpha;
}

KRVColour& KRVColour::fade_to_white(double factor) {
    // Written as a step towards white so that a factor of 1 gives back
    // exactly the components it started from.
    m_r += (1 - factor) * (1 - m_r);
    m_g += (1 - factor) * (1 - m_g);
    m_b += (1 - factor) * (1 - m_b);
    return *this;
}

bool KRVColour::is_ntsc_legal() const {
    return legal_chroma_fraction(to_yiq(m_r, m_g, m_b)) >= 1.0 - legal_slack;
}

bool KRVColour::make_ntsc_legal() {
    Yiq c = to_yiq(m_r, m_g, m_b);
    double fraction = legal_chroma_fraction(c);
    if (fraction >= 1.0 - legal_slack) {
        return false;
    }
    // The grey of the same luminance has no chrominance (the I and Q rows
    // each sum to 0), so mixing towards it scales the chrominance alone.
    m_r = c.y + fraction * (m_r - c.y);
    m_g = c.y + fraction * (m_g - c.y);
    m_b = c.y + fraction * (m_b - c.y);
    return true;
}
