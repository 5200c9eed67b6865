#pragma once
// EventSink: where the application sends the keys and the clipboard commands
// that no window took (KRVApp_PBC::set_event_sink). Each answers whether it
// handled the event; the base handles nothing.

class KRVEvent;
class KRVKeyEvent;

class EventSink {
  public:
    EventSink() = default;
    EventSink(const EventSink&) = delete;
    EventSink& operator=(const EventSink&) = delete;
    virtual ~EventSink();

    virtual bool key_down(KRVKeyEvent* event);
    virtual bool key_up(KRVKeyEvent* event);
    virtual bool cut(KRVEvent* event);
    virtual bool copy(KRVEvent* event);
    virtual bool paste(KRVEvent* event);
};
