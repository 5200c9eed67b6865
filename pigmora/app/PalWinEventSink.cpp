/*
 * Forwards key and clipboard events to the main palette window, which is looked up on each call so
 * that no pointer is kept past delete_window. The clipboard handlers pass the event on as a
 * reference, so a null event is answered with false before it is dereferenced; the key handlers
 * pass the pointer on unchanged.
 */
#include "pigmora/app/PalWinEventSink.h"

#include "pigmora/app/PalWin_qt.h"
#include "platform/panelkit/KRVKeyEvent.h"

PalWinEventSink::~PalWinEventSink() = default;

bool PalWinEventSink::key_up(KRVKeyEvent* event) {
    PalWin* window = PalWin::inq_window();
    return window != nullptr && window->key_up(event);
}

bool PalWinEventSink::key_down(KRVKeyEvent* event) {
    PalWin* window = PalWin::inq_window();
    return window != nullptr && window->key_down(event);
}

// The clipboard commands carry no payload of their own here: the palette
// canvas reads and checks the clipboard itself.
bool PalWinEventSink::cut(KRVEvent* event) {
    PalWin* window = PalWin::inq_window();
    return window != nullptr && event != nullptr && window->perform_cut(*event);
}

bool PalWinEventSink::copy(KRVEvent* event) {
    PalWin* window = PalWin::inq_window();
    return window != nullptr && event != nullptr && window->perform_copy(*event);
}

bool PalWinEventSink::paste(KRVEvent* event) {
    PalWin* window = PalWin::inq_window();
    return window != nullptr && event != nullptr && window->perform_paste(*event);
}
