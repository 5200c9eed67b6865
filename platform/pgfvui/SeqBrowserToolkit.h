#pragma once
// SeqBrowserToolkit: the sequence browser's input: a click selects the
// drawing under it alone, a Shift click extends the selection from its
// start to the drawing; Left / Up step back, Right / Down step on, Home and
// End go to the first and last drawing; other keys are the base toolkit's.
#include "platform/pgfvui/ZtBaseToolkit.h"

class SeqBrowserCanvas_PBC;

class SeqBrowserToolkit : public ZtBaseToolkit {
  public:
    SeqBrowserToolkit();
    ~SeqBrowserToolkit() override;

    // The canvas as a browser; null when it is another kind.
    SeqBrowserCanvas_PBC* inq_browser() const;

    void mouse_down(const KRVMouseEvent* event) override;
    bool handle_keydown(const KRVKeyEvent* event) override;
};
