#pragma once
// PalWinEventSink: the application's event sink while Pigmora runs; key and
// clipboard events that no window took go to the palette window. Until the
// palette window takes them, it lets every event pass (false).

#include "platform/panelkit/EventSink.h"

class PalWinEventSink : public EventSink {
  public:
    PalWinEventSink() = default;
    ~PalWinEventSink() override;
};
