#pragma once
// ZtColModRefWindow_PBC: the portable part of the painting reference
// window, which shows the reference drawings of the current document's
// colour models beside the painting, painted with a colour map of their
// own. The subclass provides the canvas and the toolkit.

#include "platform/pgfvui/ZtWindow_PBC.h"

class DrawingChoiceArray;
class LCol2VisAtt;

class ZtColModRefWindow_PBC : public ZtWindow_PBC {
  public:
    ZtColModRefWindow_PBC();
    ~ZtColModRefWindow_PBC() override;

    // The reference drawings offered (not owned; null for none). A new
    // array empties the canvas.
    void set_choices(DrawingChoiceArray* choices);
    DrawingChoiceArray* inq_choices() const { return m_choices; }
    // The colour map drawings are shown with (not owned; null for none).
    void set_default_map(const LCol2VisAtt* map) { m_map = map; }
    const LCol2VisAtt* inq_default_map() const { return m_map; }
    // Empties the canvas; the choices stay.
    void clear();
    KRVString inq_layout_name() const override { return "ZtColModRefWindow"; }

  private:
    DrawingChoiceArray* m_choices = nullptr;
    const LCol2VisAtt* m_map = nullptr;
};
