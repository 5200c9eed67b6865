#pragma once
// ZtTraceUneraseTool: Trace Unerase: writes the values Trace Erase kept back
// into the greyscale and forgets them (a second pass changes nothing). Its
// width multiplier is "TraceUneraserSizeMult", else Trace Erase's.
#include "zteditdrawui/tools/ZtTraceEraseTool.h"

class ZtTraceUneraseTool : public ZtTraceEraseTool {
  public:
    static constexpr int tool_id = 65203;
    explicit ZtTraceUneraseTool(ZtDrawToolkit* toolkit);
    ~ZtTraceUneraseTool() override;

  protected:
    void load_size_mult() override;
    void apply_cell(unsigned char* t, unsigned char* e) const override;
};
