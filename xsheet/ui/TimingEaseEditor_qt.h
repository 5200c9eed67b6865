#pragma once
// TimingEaseEditor: the ease-curve editor of the timing page. It tells its
// owner when a drag of the curve ends, so that all the drag's edits become
// one undo step.

#include <functional>

#include "platform/splineui/FairingEditor_qt.h"

class TimingEaseEditor : public FairingEditor {
  public:
    TimingEaseEditor() = default;
    ~TimingEaseEditor() override;

    void set_drag_end_callback(std::function<void()> callback) { m_drag_end = std::move(callback); }
    void mouse_up(const KRVMouseEvent* event) override;

  private:
    std::function<void()> m_drag_end;
};
