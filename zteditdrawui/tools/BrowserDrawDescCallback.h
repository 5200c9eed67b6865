#pragma once
// BrowserDrawDescCallback: moves the current browser window to the drawing
// whose description the painter typed in the painting window; nothing
// without a current browser or such a drawing. Made and owned by the
// ink-and-paint service.

#include "zteditdrawui/tools/DrawDescCallback.h"

class BrowserDrawDescCallback : public DrawDescCallback {
  public:
    void set_draw_desc(const KRVString& description) override;
};
