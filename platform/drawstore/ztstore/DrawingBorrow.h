#pragma once
// DrawingBorrow: one lock of a drawing of the store, given back when the
// borrow goes out of scope, so that no path forgets the unlock.
#include "platform/drawstore/ztstore/DrawingProvider.h"

class DrawingBorrow {
  public:
    explicit DrawingBorrow(int id) : m_id(id), m_drawing(DrawingProvider::lock(id)) {}
    ~DrawingBorrow() {
        if (m_drawing) {
            DrawingProvider::unlock(m_id);
        }
    }
    DrawingBorrow(const DrawingBorrow&) = delete;
    DrawingBorrow& operator=(const DrawingBorrow&) = delete;

    // Null when the store does not hold the id.
    Drawing* get() const { return m_drawing; }
    Drawing* operator->() const { return m_drawing; }
    explicit operator bool() const { return m_drawing != nullptr; }

  private:
    int m_id;
    Drawing* m_drawing;
};
