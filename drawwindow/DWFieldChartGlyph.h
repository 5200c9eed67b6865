#pragma once
// DWFieldChartGlyph: the scene's field chart over the drawing window's
// view, attached to the glyph of the node it is seen from. It keeps the
// chart's style, size and aspect ratio and the attached instance; it is
// shown only while attached. Drawing the chart belongs to the field chart's
// own drawing code, which is not part of the program yet: the glyph draws
// nothing.

#include <memory>

#include "platform/panelkit/GlyphGroup.h"
#include "platform/panelkit/GlyphInstance.h"

class DWFieldChartGlyph : public GlyphGroup {
  public:
    DWFieldChartGlyph();
    ~DWFieldChartGlyph() override;

    void set_style(int style, int size, double aspect_ratio);
    int inq_style() const { return m_style; }
    int inq_size() const { return m_size; }
    double inq_aspect_ratio() const { return m_aspect_ratio; }

    // Attaches (a copy of) the instance of the chart's node and shows the
    // chart.
    void attach(const GlyphInstance& instance);
    // Hides the chart and forgets the instance.
    void detach();
    bool inq_is_attached() const { return m_attached != nullptr; }
    const GlyphInstance* inq_attached_instance() const { return m_attached.get(); }

  private:
    int m_style = 0;
    int m_size = 12;
    double m_aspect_ratio = 1.0;
    std::unique_ptr<GlyphInstance> m_attached;
};
