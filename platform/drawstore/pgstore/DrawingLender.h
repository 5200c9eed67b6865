#pragma once
// DrawingLender: how pgstore borrows a drawing by its id. Calls that take
// drawing ids (Autofill's) go through here, and nowhere else, to reach the
// drawing store: lock(id) lends the drawing, unlock(id) gives it back.
//
// The store's own lender is the default. A program or a test may install
// another; installing empty functions puts the default back. Ids -1 and
// below are never looked up: they lend nothing.
#include <functional>

class Drawing;

class DrawingLender {
  public:
    using LockFn = std::function<Drawing*(int id)>;
    using UnlockFn = std::function<void(int id)>;

    // Both functions, or neither (then the default). A lock function answers
    // null for an id it does not know and counts nothing then; unlock is
    // called once for each drawing lock lent.
    static void install(LockFn lock, UnlockFn unlock);

    // The drawing of id, borrowed; null for an unknown id (nothing to give
    // back then).
    static Drawing* lock(int id);
    static void unlock(int id);

    // One borrow for a scope: lends in the constructor, gives back in the
    // destructor when something was lent.
    class Borrow {
      public:
        explicit Borrow(int id) : m_id(id), m_drawing(DrawingLender::lock(id)) {}
        ~Borrow() {
            if (m_drawing) {
                DrawingLender::unlock(m_id);
            }
        }
        Borrow(const Borrow&) = delete;
        Borrow& operator=(const Borrow&) = delete;
        Drawing* get() const { return m_drawing; }

      private:
        int m_id;
        Drawing* m_drawing;
    };
};
