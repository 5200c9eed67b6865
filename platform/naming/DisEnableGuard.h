#pragma once
// DisEnableGuard: disables the program's windows through a DisEnableCallBack
// for as long as the guard lives, so that every way out of a request gives
// them back.

class DisEnableCallBack;

class DisEnableGuard {
  public:
    // Calls callback->disable() (nothing with a null callback).
    explicit DisEnableGuard(DisEnableCallBack* callback);
    // Calls enable() when disable() agreed.
    ~DisEnableGuard();
    DisEnableGuard(const DisEnableGuard&) = delete;
    DisEnableGuard& operator=(const DisEnableGuard&) = delete;

    // False when the callback refused to disable the windows; the request
    // must not start then.
    bool inq_may_proceed() const { return m_may_proceed; }

  private:
    DisEnableCallBack* m_callback;
    bool m_may_proceed = true;
    bool m_disabled = false;
};
