#pragma once
// ZtTraceSampleTool: Trace Sample: a click measures the width of the scanned
// line at or near the pointer (TraceSampler) and gives it to the Traced Line
// Quality window as the brush width, with smoothness 0. A click with no line
// within reach, or whose line cannot be measured (3 pixels wide or thinner),
// changes nothing.
#include "zteditdrawui/tools/ZtTool.h"

class ZtTraceSampleTool : public ZtTool {
  public:
    static constexpr int tool_id = 65204;
    explicit ZtTraceSampleTool(ZtDrawToolkit* toolkit);
    ~ZtTraceSampleTool() override;

  protected:
    void zttool_mouse_down(const KRVMouseEvent* event) override;
};
