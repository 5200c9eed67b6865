/*
 * Puts back the values the erase tool recorded, cell by cell, and takes its width multiplier from
 * its own setting or the base tool's.
 */
#include "zteditdrawui/tools/ZtTraceUneraseTool.h"

ZtTraceUneraseTool::ZtTraceUneraseTool(ZtDrawToolkit* toolkit)
    : ZtTraceEraseTool(toolkit, tool_id) {}

ZtTraceUneraseTool::~ZtTraceUneraseTool() = default;

void ZtTraceUneraseTool::load_size_mult() {
    m_size_mult = read_mult("TraceUneraserSizeMult", 0.0);
    if (m_size_mult == 0.0) {
        ZtTraceEraseTool::load_size_mult();
    }
}

void ZtTraceUneraseTool::apply_cell(unsigned char* t, unsigned char* e) const {
    // Without a record there is nothing to bring back.
    if (e && *e != 255) {
        *t = *e;
        *e = 255;
    }
}
