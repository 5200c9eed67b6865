#pragma once
// PrintDrawCanvas: the drawing canvas of a printed page. Whether markup is
// drawn is the print's own choice ("Show Markup"), whatever the display
// mode would show.

#include "platform/pgfvui/ZtCanvas_PBC.h"

class PrintDrawCanvas : public ZtCanvas_PBC {
  public:
    PrintDrawCanvas() = default;
    ~PrintDrawCanvas() override;

    void set_show_markup(bool on) { m_show_markup = on; }
    bool inq_display_markup() const override { return m_show_markup; }

  private:
    bool m_show_markup = true;
};
