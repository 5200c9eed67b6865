#pragma once
// HeldInput: the user's input made while the user-interface thread waits
// for an image reader (ReaderWaitPump), held until the command that waited
// is over and then handed on in the order it was made.
//
// The wait keeps the windows alive by handling the program's events; the
// user's input among them is taken out and held instead: a click or a key
// is a command of the user's and must not run inside the one that reads,
// and what that command shows after its read (an alert saying the file
// could not be read) must not take it either: a click on the main frame
// blocked by the alert and lost, a key typed for a field answering the
// alert, the window manager's close or Ctrl+Q gone unheard. Once the
// program is back in the event loop the command ran from, it is handed on,
// as the window system would have handed it:
//   - clicks, pointer moves and the wheel to the widget that was under the
//     pointer, at the same place in it wherever it now is; dropped when
//     that widget has gone (a pen's or a finger's strokes are dropped);
//   - keys to their window (its keyboard focus as it is by then: a click
//     handed on before them may have moved it), the program's shortcuts
//     first; with their window gone, to the window with the keyboard, so
//     Ctrl+Q is never lost;
//   - the window manager's close to its window.
// Input held while it is being handed on (a command it runs that waits in
// turn) goes after what was held before it.
//
// User-interface thread only.

class HeldInput {
  public:
    // Handles the program's pending events, taking out and holding the
    // user's input among them (clicks, pointer moves, the wheel, keys, a
    // pen's or a finger's strokes, a window's close asked by the window
    // manager): no shortcut acts and none reaches a window. Then, unless
    // it is already under way, the handing on is asked for, once the
    // program is back in the event loop the caller runs in.
    static void take_queued();
    // How many input events are held now.
    static int inq_held();
};
