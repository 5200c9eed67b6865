#pragma once
// ZtPlainTool: a painting tool with an id and a cursor and no action of its
// own: the tool the trace tools switch to (id 65205), and the stand-in for
// a tool-bar tool whose own behaviour is not built, so that every button
// of the tool bar selects a tool.
#include "zteditdrawui/tools/ZtTool.h"

class ZtPlainTool : public ZtTool {
  public:
    ZtPlainTool(ZtDrawToolkit* toolkit, int id, int cursor_kind = 0);
};
