/*
 * Supplies rough text measurements worked out from the font size alone, and holds the one
 * process-wide pointer that decides whether these or an installed engine answer.
 */
#include "platform/panelkit/KRVFontEngine.h"

namespace {

const KRVFontEngine*& installed_engine() {
    static const KRVFontEngine* engine = nullptr;
    return engine;
}

// Counts code points, not bytes, so accented names measure like plain ones.
int count_characters(const KRVString& text) {
    int n = 0;
    for (unsigned char c : text.str()) {
        // UTF-8 continuation bytes have the form 10xxxxxx; skipping them counts an accented letter
        // stored in two bytes once.
        if ((c & 0xC0) != 0x80) {
            ++n;
        }
    }
    return n;
}

}  // namespace

KRVFontEngine::~KRVFontEngine() = default;

double KRVFontEngine::inq_ascent(int, double size) const {
    return 0.8 * size;
}

double KRVFontEngine::inq_descent(int, double size) const {
    return 0.2 * size;
}

double KRVFontEngine::inq_string_width(int, double size, const KRVString& text) const {
    return 0.6 * size * count_characters(text);
}

const KRVFontEngine* KRVFontEngine::inq_engine() {
    static const KRVFontEngine estimate;
    const KRVFontEngine* engine = installed_engine();
    // Chosen afresh on each call, so a later install takes effect for the next caller.
    return engine ? engine : &estimate;
}

void KRVFontEngine::install(const KRVFontEngine* engine) {
    installed_engine() = engine;
}
