#pragma once
// KRVQtFontEngine: font measurements from Qt's fonts, and the QFont a
// KRVFont stands for (type 0 the system's sans-serif face, type 1 its
// fixed-pitch face, at the font's pixel size).
//
// install() makes it the engine KRVFont measures with; it needs a
// QGuiApplication and does nothing without one (the built-in estimate then
// stays in use). The Qt canvas view and painter install it themselves.

#include <QFont>

#include "platform/panelkit/KRVFont.h"
#include "platform/panelkit/KRVFontEngine.h"

class KRVQtFontEngine : public KRVFontEngine {
  public:
    double inq_ascent(int type, double size) const override;
    double inq_descent(int type, double size) const override;
    double inq_string_width(int type, double size, const KRVString& text) const override;

    static QFont qt_font(int type, double size);
    static QFont qt_font(const KRVFont& font) { return qt_font(font.inq_type(), font.inq_size()); }
    static void install();
};
