#pragma once
// JogCallback: what the painting window's jogging controls call to play the
// drawings of the current level forward or backward. The window knows
// nothing of browsers; the application installs an implementation.

class JogCallback {
  public:
    JogCallback() = default;
    JogCallback(const JogCallback&) = default;
    JogCallback& operator=(const JogCallback&) = default;
    virtual ~JogCallback();

    virtual void jog_fwd() = 0;
    virtual void jog_bwd() = 0;
    virtual void jog_stop() = 0;
    virtual void set_jog_speed(int fps) = 0;
};
