/*
 * Sends each borrow and return of a drawing through one replaceable pair of functions, which
 * starts out as the drawing store's own.
 */
#include "platform/drawstore/pgstore/DrawingLender.h"

#include <utility>

#include "platform/drawstore/ztstore/DrawingProvider.h"

namespace {

// The drawing store's lender: the one place ids meet the store.
Drawing* store_lock(int id) {
    return DrawingProvider::lock(id);
}

void store_unlock(int id) {
    DrawingProvider::unlock(id);
}

struct Lender {
    DrawingLender::LockFn lock = store_lock;
    DrawingLender::UnlockFn unlock = store_unlock;
};

Lender& lender() {
    static Lender the_lender;
    return the_lender;
}

}  // namespace

void DrawingLender::install(LockFn lock, UnlockFn unlock) {
    Lender& l = lender();
    // A lone function counts as none, so a custom lock is never paired with the store's unlock, or
    // the reverse.
    if (lock && unlock) {
        l.lock = std::move(lock);
        l.unlock = std::move(unlock);
    } else {
        l.lock = store_lock;
        l.unlock = store_unlock;
    }
}

Drawing* DrawingLender::lock(int id) {
    return id < 0 ? nullptr : lender().lock(id);
}

void DrawingLender::unlock(int id) {
    if (id >= 0) {
        lender().unlock(id);
    }
}
