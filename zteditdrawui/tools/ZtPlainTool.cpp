/*
 * Hands its id and cursor to ZtTool and handles no events.
 */
#include "zteditdrawui/tools/ZtPlainTool.h"

ZtPlainTool::ZtPlainTool(ZtDrawToolkit* toolkit, int id, int cursor_kind) : ZtTool(toolkit, id) {
    set_tool_cursor(cursor_kind);
}
