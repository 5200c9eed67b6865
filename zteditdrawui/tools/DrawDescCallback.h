#pragma once
// DrawDescCallback: what the painting window calls when the painter types a
// drawing's description: the implementation the application installs
// moves to that drawing.

#include "platform/krvlib/KRVString.h"

class DrawDescCallback {
  public:
    virtual ~DrawDescCallback();
    virtual void set_draw_desc(const KRVString& description) = 0;
};
