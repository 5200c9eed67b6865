/*
 * Draws the field chart centred on its own origin and places it by the transform of an attached
 * instance. Attaching keeps the instance itself for comparison and gives a watcher a shortened
 * path of it; the watcher's notices then refresh the stored transform. Corners are worked out from
 * style, size and aspect ratio whenever the bounds are set or the chart is painted, so both agree.
 */
#include "drawwindow/DWFieldChartGlyph.h"

#include <algorithm>

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/panelkit/FieldChart.h"
#include "platform/panelkit/GlyphInstanceWatcher.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"

// Follows the attached node's instance: when the node moves, the chart
// moves with it.
class DWFieldChartWatcherOfInstance : public GlyphInstanceWatcher {
  public:
    DWFieldChartWatcherOfInstance(DWFieldChartGlyph* chart, const GlyphInstance& instance)
        : GlyphInstanceWatcher(instance), m_chart(chart) {}
    void instance_changed(GlyphInstance*) override {
        // The first redraw covers the place the chart leaves, the second the place it arrives at,
        // so the transform must change between them.
        m_chart->need_redraw();
        m_chart->update_transform();
        m_chart->need_redraw();
    }

  private:
    DWFieldChartGlyph* m_chart;
};

namespace {

// The grid colour of every chart.
const KRVColour& grid_colour() {
    static const KRVColour colour(0.3333, 0.3333, 0.3333);
    return colour;
}

// The path of an attached instance runs camera, content group, view glyph,
// root glyph...; the chart lives in the view glyph, so it follows the
// instance from the root glyph on.
constexpr int steps_above_root = 3;

}  // namespace

DWFieldChartGlyph::DWFieldChartGlyph() {
    set_bounds();
}

DWFieldChartGlyph::~DWFieldChartGlyph() = default;

void DWFieldChartGlyph::set_style(int style, int size, double aspect_ratio) {
    need_redraw();
    m_style = style;
    m_size = size;
    m_aspect_ratio = aspect_ratio;
    set_bounds();
    need_redraw();
}

void DWFieldChartGlyph::attach(GlyphInstance* instance) {
    std::unique_ptr<GlyphInstance> given(instance);
    // Instances are compared by value, so an equal one from another allocation toggles too; given
    // then deletes the duplicate and the attached instance stays with its watcher.
    if ((given && m_attached && *given == *m_attached) || (!given && !m_attached)) {
        m_chart_visible = !m_chart_visible;
        need_redraw();
        return;
    }
    m_watcher.reset();
    m_attached = std::move(given);
    m_chart_visible = m_attached != nullptr;
    if (m_attached) {
        // The limit keeps a short path from losing more steps than it has: with 2 steps, min(3, 2)
        // drops 2.
        const int drop = std::min(steps_above_root, m_attached->inq_num_steps());
        m_watcher = std::make_unique<DWFieldChartWatcherOfInstance>(
            this, m_attached->without_first_steps(drop));
    }
    // update_transform reads m_watcher, so it has to follow the watcher's replacement.
    update_transform();
    set_bounds();
    need_redraw();
}

void DWFieldChartGlyph::show_attached(const GlyphInstance& instance) {
    // Detaching first leaves attach with nothing to match, so an instance that is already shown
    // cannot be toggled off.
    detach();
    attach(new GlyphInstance(instance));
}

void DWFieldChartGlyph::detach() {
    if (m_chart_visible) {
        need_redraw();
    }
    m_chart_visible = false;
    m_watcher.reset();
    m_attached.reset();
}

void DWFieldChartGlyph::update_transform() {
    m_transform = m_watcher ? m_watcher->inq_instance().inq_transform() : Matrix44();
}

void DWFieldChartGlyph::inq_chart_corners(Vector2* corners) const {
    const int size = std::max(m_size, 1);
    // Half extents put the centre at the origin: a chart 12 wide and 9 high runs from (-6, 4.5) to
    // (6, -4.5).
    const double w = FieldChart::chart_width(m_style, size, m_aspect_ratio) / 2;
    const double h = FieldChart::chart_height(m_style, size, m_aspect_ratio) / 2;
    corners[0] = Vector2(-w, h);
    corners[1] = Vector2(w, h);
    corners[2] = Vector2(w, -h);
    corners[3] = Vector2(-w, -h);
}

void DWFieldChartGlyph::set_bounds() {
    // Corners 3 and 1 are the bottom-left and top-right, the box's two extremes; a half width of 6
    // becomes 7.2.
    Vector2 corners[4];
    inq_chart_corners(corners);
    // A margin round the chart keeps its outer labels inside the bounds.
    Glyph::set_bounds(BoundingBox(corners[3] * 1.2, corners[1] * 1.2));
    propogate(false);
}

void DWFieldChartGlyph::do_draw_self(GraphicCanvasPainter_PBC* painter) {
    if (!m_chart_visible || (inq_bounds() & painter->inq_bounds()).is_empty()) {
        return;
    }
    if (m_style < FieldChart::Standard || m_style > FieldChart::Japanese) {
        KRV_REPORT_ERROR() << "Program error.\n";
        return;
    }
    Vector2 corners[4];
    inq_chart_corners(corners);
    FieldChart::draw_chart(painter, m_style, std::max(m_size, 1), corners, grid_colour());
}
