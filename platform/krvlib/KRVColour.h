#pragma once
// KRVColour: a colour as red, green, blue and alpha doubles from 0 to 1,
// persistent.
//
// Built from one grey level, from red, green and blue (opaque), or from red,
// green, blue and alpha. The default colour is opaque black. Components are
// stored as given; the conversions below treat them as 0..1 values.
// Stream form: red, green, blue, alpha as four doubles.

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"

class KRVColour : public KRVObject {
  public:
    KRVColour() = default;
    // The opaque grey of the given level (0 black, 1 white).
    explicit KRVColour(double grey) : m_r(grey), m_g(grey), m_b(grey) {}
    KRVColour(double r, double g, double b, double a = 1.0) : m_r(r), m_g(g), m_b(b), m_a(a) {}
    KRVColour(const KRVColour&) = default;
    KRVColour& operator=(const KRVColour&) = default;
    explicit KRVColour(KRVIStream& is);
    ~KRVColour() override;

    KRV_DECLARE_PERSISTENT(KRVColour)
    void storer(KRVOStream& os) override;
    bool is_same_as(const KRVObject* other) const override;
    void dump_on(KRVOStream& os) const override;
    KRVObject* clone() const override;

    double inq_red() const { return m_r; }
    double inq_green() const { return m_g; }
    double inq_blue() const { return m_b; }
    double inq_alpha() const { return m_a; }
    void set_alpha(double a) { m_a = a; }
    void inq_rgb(double& r, double& g, double& b) const {
        r = m_r;
        g = m_g;
        b = m_b;
    }
    void inq_rgba(double& r, double& g, double& b, double& a) const {
        inq_rgb(r, g, b);
        a = m_a;
    }
    // Sets red, green and blue; alpha is kept.
    void set_rgb(double r, double g, double b) {
        m_r = r;
        m_g = g;
        m_b = b;
    }
    void set_rgba(double r, double g, double b, double a) {
        set_rgb(r, g, b);
        m_a = a;
    }
    // Sets red, green and blue to one grey level; alpha is kept.
    void set_gray(double grey) { set_rgb(grey, grey, grey); }
    // Copies all four components of c.
    void set_colour(const KRVColour& c) { *this = c; }

    // Hue in degrees from 0 up to (not including) 360 (0 red, 120 green,
    // 240 blue), saturation and brightness from 0 to 1. A grey (or black)
    // has hue 0 and saturation 0.
    void inq_hsb(double& hue, double& saturation, double& brightness) const;
    // Sets red, green and blue from hue (degrees, any value; taken round the
    // circle), saturation and brightness (each held to 0..1); alpha is kept.
    void set_hsb(double hue, double saturation, double brightness);

    // Cyan, magenta, yellow and black from 0 to 1 with the most black
    // possible: black = 1 - the largest of red, green and blue, and each ink
    // covers what black leaves. Black gives (0, 0, 0, 1).
    void inq_cmyk(double& c, double& m, double& y, double& k) const;
    // Sets red, green and blue from cyan, magenta, yellow and black (each
    // held to 0..1): red = (1 - c) (1 - k) and so on; alpha is kept.
    void set_cmyk(double c, double m, double y, double k);

    // Moves this colour the fraction t of the way to `to` in hue, saturation
    // and brightness (t = 0 keeps it, t = 1 gives `to`'s hue, saturation and
    // brightness); alpha moves in a straight line. The hue takes the shorter
    // way round the colour circle (from 350 to 10 degrees it passes 0); two
    // hues exactly opposite go the way of increasing hue. A grey or black end
    // has no hue of its own and takes the other end's, so a blend with grey
    // only changes saturation and brightness.
    void interpolate_hsb_to(const KRVColour& to, float t);

    // Moves red, green and blue towards white: each becomes
    // 1 - factor x (1 - value). A factor of 1 leaves the colour as it is,
    // 0.5 takes it halfway to white, 0 makes it white. Alpha is kept.
    KRVColour& fade_to_white(double factor);

    // True when the colour, encoded as an NTSC composite signal (7.5 IRE
    // setup, white at 100 IRE), stays between -20 and 110 IRE.
    bool is_ntsc_legal() const;
    // Reduces the saturation of an illegal colour, keeping its luminance,
    // just enough to make it legal; a legal colour is left exactly as it is.
    // Answers true when the colour changed. Alpha is kept.
    bool make_ntsc_legal();

    // All four components equal.
    bool operator==(const KRVColour& o) const {
        return m_r == o.m_r && m_g == o.m_g && m_b == o.m_b && m_a == o.m_a;
    }
    bool operator!=(const KRVColour& o) const { return !(*this == o); }

  private:
    double m_r = 0;
    double m_g = 0;
    double m_b = 0;
    double m_a = 1;
};
