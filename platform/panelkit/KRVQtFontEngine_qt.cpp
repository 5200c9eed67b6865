/*
 * Measures text in pixels with QFontMetricsF. Each measurement builds its font through qt_font, so
 * the figures match text drawn with that same QFont.
 */
#include "platform/panelkit/KRVQtFontEngine_qt.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>

QFont KRVQtFontEngine::qt_font(int type, double size) {
    QFont font;
    if (type == KRVFont::FixedPitch) {
        font.setFamily(QStringLiteral("Monospace"));
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    } else {
        font.setFamily(QStringLiteral("Sans Serif"));
        font.setStyleHint(QFont::SansSerif);
    }
    // Qt wants a whole pixel size above zero: 12.5 rounds to 13, while 0.3 rounds to 0 and is
    // raised to 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    return font;
}

double KRVQtFontEngine::inq_ascent(int type, double size) const {
    return QFontMetricsF(qt_font(type, size)).ascent();
}

double KRVQtFontEngine::inq_descent(int type, double size) const {
    return QFontMetricsF(qt_font(type, size)).descent();
}

double KRVQtFontEngine::inq_string_width(int type, double size, const KRVString& text) const {
    return QFontMetricsF(qt_font(type, size)).horizontalAdvance(QString::fromUtf8(text.c_str()));
}

void KRVQtFontEngine::install() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return;
    }
    // Static because the base class is handed its address, so it has to outlive this call.
    static const KRVQtFontEngine engine;
    KRVFontEngine::install(&engine);
}
