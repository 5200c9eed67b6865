#pragma once
// PalWinEventSink: the application's event sink while Pigmora runs; key and
// clipboard events that no window took go to the main palette window,
// which is made on the first such event if nobody asked for it before.
// Each call answers what the palette window answered (false when it did
// not use the event).

#include "platform/panelkit/EventSink.h"

class PalWinEventSink : public EventSink {
  public:
    PalWinEventSink() = default;
    ~PalWinEventSink() override;

    bool key_up(KRVKeyEvent* event) override;
    bool key_down(KRVKeyEvent* event) override;
    bool cut(KRVEvent* event) override;
    bool copy(KRVEvent* event) override;
    bool paste(KRVEvent* event) override;
};
