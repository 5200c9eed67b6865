#pragma once
// KRVMouseEvent: a mouse press, drag, release or move on a canvas.
//
// The location is in canvas units (y upward); the screen location is in the
// canvas's screen units (pixels from the bottom-left corner of its visible
// area, y upward). The click count is 1 for a single press and 2 for the
// second press of a double click (and for the drags and release that follow
// it). The button is the one pressed (or, for drags and the release, the one
// that started the press); a plain move carries NoButton.

#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/KRVEvent.h"

class KRVMouseEvent : public KRVEvent {
  public:
    enum Kind { MouseDown, MouseDragged, MouseUp, MouseMoved };
    enum Button { LeftButton = 0, MiddleButton = 1, RightButton = 2, NoButton = -1 };

    KRVMouseEvent() = default;
    KRVMouseEvent(Kind kind, const Vector2& location, int modifiers = 0, int click_count = 1,
                  int button = LeftButton, GraphicCanvas_PBC* canvas = nullptr);
    ~KRVMouseEvent() override;

    Kind inq_kind() const { return m_kind; }
    void set_kind(Kind kind) { m_kind = kind; }
    const Vector2& inq_location() const { return m_location; }
    void set_location(const Vector2& p) { m_location = p; }
    const Vector2& inq_screen_location() const { return m_screen_location; }
    void set_screen_location(const Vector2& p) { m_screen_location = p; }
    int inq_click_count() const { return m_click_count; }
    void set_click_count(int n) { m_click_count = n; }
    bool inq_is_double_click() const { return m_click_count == 2; }
    int inq_button() const { return m_button; }
    void set_button(int button) { m_button = button; }
    bool inq_is_middle_button() const { return m_button == MiddleButton; }

  private:
    Kind m_kind = MouseMoved;
    Vector2 m_location;
    Vector2 m_screen_location;
    int m_click_count = 1;
    int m_button = LeftButton;
};
