/*
 * Keeps one process-wide handler pointer and sends each edit command through it. The do_ functions
 * check the handler and their argument first, so callers need no checks of their own; true means
 * the command was handed over, not that anything changed.
 */
#include "compositor/ui/SceneGraphEditHandler.h"

namespace {

// A function-local static is ready at its first use, so another file's static initializer can
// install a handler whatever the initialization order.
SceneGraphEditHandler*& installed() {
    static SceneGraphEditHandler* handler = nullptr;
    return handler;
}

}  // namespace

SceneGraphEditHandler::~SceneGraphEditHandler() {
    // A handler being destroyed withdraws itself, leaving no dangling pointer, but one already
    // replaced must not remove its successor.
    if (installed() == this) {
        installed() = nullptr;
    }
}

SceneGraphEditHandler* SceneGraphEditHandler::inq_handler() {
    return installed();
}

// Ownership does not move, so a caller can install a handler for a while and later put the
// answered one back.
SceneGraphEditHandler* SceneGraphEditHandler::set_handler(SceneGraphEditHandler* handler) {
    SceneGraphEditHandler* old = installed();
    installed() = handler;
    return old;
}

bool SceneGraphEditHandler::do_cut(SceneGraphContext* context) {
    if (installed() == nullptr || context == nullptr) {
        return false;
    }
    installed()->cut(context);
    return true;
}

bool SceneGraphEditHandler::do_copy(SceneGraphContext* context) {
    if (installed() == nullptr || context == nullptr) {
        return false;
    }
    installed()->copy(context);
    return true;
}

bool SceneGraphEditHandler::do_paste(SceneGraphContext* context, const Vector2* point) {
    if (installed() == nullptr || context == nullptr) {
        return false;
    }
    installed()->paste(context, point);
    return true;
}

bool SceneGraphEditHandler::do_delete(SceneGraphContext* context) {
    if (installed() == nullptr || context == nullptr) {
        return false;
    }
    installed()->delete_selection(context);
    return true;
}

bool SceneGraphEditHandler::do_break_macro(CNode* node) {
    if (installed() == nullptr || node == nullptr) {
        return false;
    }
    installed()->break_macro(node);
    return true;
}
