#pragma once
// DWFieldChartGlyph: the scene's field chart over the drawing window's
// view, in the style, size and aspect ratio of the scene's field chart:
// 0 "Standard", 1 "5000 Center", 2 "Japanese" (panelkit's FieldChart draws
// them). The chart is centred on the origin of its space and hidden until
// it is attached to the glyph instance of a node; it then follows that
// instance's transform, so it stays registered with the node.
//
// A size below 1 or an aspect ratio of 0 or less (a damaged file) is drawn
// as 1, FieldChart's rule. Any other style draws nothing and reports a
// program error.

#include <memory>

#include "platform/krvlib/Matrix44.h"
#include "platform/panelkit/GlyphGroup.h"
#include "platform/panelkit/GlyphInstance.h"

class DWFieldChartWatcherOfInstance;

class DWFieldChartGlyph : public GlyphGroup {
  public:
    DWFieldChartGlyph();
    ~DWFieldChartGlyph() override;

    void set_style(int style, int size, double aspect_ratio);
    int inq_style() const { return m_style; }
    int inq_size() const { return m_size; }
    double inq_aspect_ratio() const { return m_aspect_ratio; }

    // Takes ownership of instance (which may be null). The same instance as
    // the attached one (or none while none is attached) toggles whether the
    // chart shows and changes nothing else; any other instance is attached
    // and shown, and null detaches.
    void attach(GlyphInstance* instance);
    // Attaches a copy and shows the chart whatever was attached before (the
    // scene editor, which decides itself when the chart goes).
    void show_attached(const GlyphInstance& instance);
    // Hides the chart and forgets the instance.
    void detach();
    bool inq_is_attached() const { return m_attached != nullptr; }
    bool inq_chart_visible() const { return m_chart_visible; }
    const GlyphInstance* inq_attached_instance() const { return m_attached.get(); }

    // The chart's corners in its own space: top-left, top-right,
    // bottom-right, bottom-left.
    void inq_chart_corners(Vector2* corners) const;

    void set_bounds() override;
    void do_draw_self(GraphicCanvasPainter_PBC* painter) override;
    bool inq_has_transform() const override { return true; }
    Matrix44 inq_transform() const override { return m_transform; }
    bool inq_apply_local() const override { return true; }

  private:
    friend class DWFieldChartWatcherOfInstance;
    void update_transform();

    int m_style = 0;
    int m_size = 12;
    double m_aspect_ratio = 1.0;
    bool m_chart_visible = false;
    std::unique_ptr<DWFieldChartWatcherOfInstance> m_watcher;
    Matrix44 m_transform;
    std::unique_ptr<GlyphInstance> m_attached;
};
