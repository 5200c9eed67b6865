#pragma once
// InterpIntVector2: walks whole-number points from one end towards another
// in a given number of equal steps, for drawing pixel lines.
//
// With n steps it gives n points: step i (0 to n-1) is from + (to - from) x
// i / n, each coordinate rounded to the nearest whole number (halves away
// from zero). The first point is `from`; `to` itself is not given. Zero or
// negative steps give no point.
//
//   for (InterpIntVector2 it(a, b, n); it.ok(); it.next()) use(it.inq_value());

#include "platform/krvlib/IntVector2.h"

class InterpIntVector2 {
  public:
    InterpIntVector2(const IntVector2& from, const IntVector2& to, int steps);

    // True while there is a current point.
    bool ok() const { return m_step < m_steps; }
    // The current point; `from` once the walk is over.
    IntVector2 inq_value() const;
    // The index of the current point, from 0.
    int inq_step() const { return m_step; }
    void next() {
        if (ok()) {
            ++m_step;
        }
    }

  private:
    IntVector2 m_from;
    IntVector2 m_to;
    int m_steps;
    int m_step = 0;
};
