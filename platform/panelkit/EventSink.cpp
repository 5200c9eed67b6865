/*
 * Every default handler answers false without looking at its event, so a subclass overrides just
 * those it handles.
 */
#include "platform/panelkit/EventSink.h"

EventSink::~EventSink() = default;

bool EventSink::key_down(KRVKeyEvent*) {
    return false;
}

bool EventSink::key_up(KRVKeyEvent*) {
    return false;
}

bool EventSink::cut(KRVEvent*) {
    return false;
}

bool EventSink::copy(KRVEvent*) {
    return false;
}

bool EventSink::paste(KRVEvent*) {
    return false;
}
