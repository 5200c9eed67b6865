#pragma once
// KRVFontEngine: where fonts get their measurements.
//
// Font sizes and every measurement are in screen pixels: text is drawn
// upright at a fixed size on screen, whatever the canvas zoom. The window
// system installs an engine that measures with its real fonts; until one is
// installed (in programs and tests without a display) a built-in estimate
// answers: each character is 0.6 of the size wide, the ascent is 0.8 and the
// descent 0.2 of the size.

#include "platform/krvlib/KRVString.h"

class KRVFontEngine {
  public:
    KRVFontEngine() = default;
    KRVFontEngine(const KRVFontEngine&) = delete;
    KRVFontEngine& operator=(const KRVFontEngine&) = delete;
    virtual ~KRVFontEngine();

    // Type 0 is the sans-serif face, type 1 the fixed-pitch face; any other
    // type is measured as type 0. Size is the pixel size.
    virtual double inq_ascent(int type, double size) const;
    virtual double inq_descent(int type, double size) const;
    virtual double inq_string_width(int type, double size, const KRVString& text) const;

    // The engine in use: the installed one, else the built-in estimate.
    static const KRVFontEngine* inq_engine();
    // Installs an engine (not owned; it must outlive its use). Null goes back
    // to the built-in estimate.
    static void install(const KRVFontEngine* engine);
};
