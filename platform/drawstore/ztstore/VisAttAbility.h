#pragma once
// VisAttAbility: what a logical colour may colour, paint regions, ink lines
// or both.

class VisAttAbility {
  public:
    VisAttAbility() = default;
    VisAttAbility(bool paint, bool ink) : m_paint(paint), m_ink(ink) {}

    bool inq_can_paint() const { return m_paint; }
    bool inq_can_ink() const { return m_ink; }
    bool operator==(const VisAttAbility& o) const = default;

  private:
    bool m_paint = false;
    bool m_ink = false;
};
