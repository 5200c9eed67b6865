/*
 * Builds a key event; the repeat flag stays false until set_is_repeat is called.
 */
#include "platform/panelkit/KRVKeyEvent.h"

KRVKeyEvent::KRVKeyEvent(int key_code, int modifiers, const KRVString& text,
                         GraphicCanvas_PBC* canvas)
    : KRVEvent(modifiers, canvas), m_key_code(key_code), m_text(text) {}

KRVKeyEvent::~KRVKeyEvent() = default;
