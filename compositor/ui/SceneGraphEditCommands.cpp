/*
 * Passes the window's edit commands to the shared pasteboard and macro breaking to the macro
 * library, keeping no state of its own. An object of the class is installed during static
 * initialization.
 */
#include "compositor/ui/SceneGraphEditCommands.h"

#include "compositor/ui/MacroLibrary.h"
#include "compositor/ui/SceneGraphPasteboard.h"

void SceneGraphEditCommands::cut(SceneGraphContext* context) {
    SceneGraphPasteboard::inq_pasteboard()->cut(context);
}

void SceneGraphEditCommands::copy(SceneGraphContext* context) {
    SceneGraphPasteboard::inq_pasteboard()->copy(context);
}

void SceneGraphEditCommands::paste(SceneGraphContext* context, const Vector2* point) {
    // The point must be set before paste is called; a null point leaves the pasteboard's setting
    // untouched.
    if (point != nullptr) {
        SceneGraphPasteboard::inq_pasteboard()->set_paste_point(*point);
    }
    SceneGraphPasteboard::inq_pasteboard()->paste(context, false);
}

void SceneGraphEditCommands::delete_selection(SceneGraphContext* context) {
    SceneGraphPasteboard::inq_pasteboard()->delete_selection(context);
}

void SceneGraphEditCommands::break_macro(CNode* node) {
    MacroLibrary::break_macro(node);
}

namespace {

// The static object outlives the lambda, so the stored pointer stays valid until program exit. A
// handler installed earlier is kept.
[[maybe_unused]] const bool installed = [] {
    static SceneGraphEditCommands commands;
    if (SceneGraphEditHandler::inq_handler() == nullptr) {
        SceneGraphEditHandler::set_handler(&commands);
    }
    return true;
}();

}  // namespace
