/*
 * Builds a mouse event from its parts; the screen location keeps its default until
 * set_screen_location is called.
 */
#include "platform/panelkit/KRVMouseEvent.h"

KRVMouseEvent::KRVMouseEvent(Kind kind, const Vector2& location, int modifiers, int click_count,
                             int button, GraphicCanvas_PBC* canvas)
    : KRVEvent(modifiers, canvas),
      m_kind(kind),
      m_location(location),
      m_click_count(click_count),
      m_button(button) {}

KRVMouseEvent::~KRVMouseEvent() = default;
