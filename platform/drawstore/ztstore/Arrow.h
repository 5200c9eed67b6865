#pragma once
// Arrow: an arrow of a note, pointing at a place on the drawing (field
// units).
#include "platform/krvlib/Vector2.h"

class Arrow {
  public:
    explicit Arrow(const Vector2& pos) : m_pos(pos) {}
    const Vector2& inq_position() const { return m_pos; }
    void set_position(const Vector2& pos) { m_pos = pos; }

  private:
    Vector2 m_pos;
};
