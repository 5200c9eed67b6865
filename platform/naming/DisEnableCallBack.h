#pragma once
// DisEnableCallBack: how an image-creation service keeps the program's
// windows out of the way while it works.
//
// Services run on the user-interface thread and block while a scanner or a
// file panel works. Before a request starts they call disable(), and when it
// ends, however it ends, enable() once. A program passes a callback that
// disables its windows (Folvane's disables every application window);
// Tessary's does nothing. The base class does nothing and answers true.

class DisEnableCallBack {
  public:
    DisEnableCallBack() = default;
    DisEnableCallBack(const DisEnableCallBack&) = delete;
    DisEnableCallBack& operator=(const DisEnableCallBack&) = delete;
    virtual ~DisEnableCallBack();

    // Makes the program's windows refuse input. False when the program
    // cannot let a request run now; the service then starts nothing (and
    // does not call enable).
    virtual bool disable();
    // Gives the windows their input back. The answer is for the callback's
    // own use; services do not act on it.
    virtual bool enable();
};
