#pragma once
// RedrawController: draws what is waiting to be drawn, now.
//
// Code that changed something on screen and wants it shown before control
// returns to the event loop (during a drag, for instance) asks the process's
// controller: RedrawController::inq_redraw_controller()->redraw().

class RedrawController {
  public:
    RedrawController() = default;
    RedrawController(const RedrawController&) = delete;
    RedrawController& operator=(const RedrawController&) = delete;
    virtual ~RedrawController();

    virtual void redraw() = 0;

    // The process's controller: the canvas redraw controller.
    static RedrawController* inq_redraw_controller();
};
