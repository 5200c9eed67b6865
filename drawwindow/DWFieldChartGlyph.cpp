#include "drawwindow/DWFieldChartGlyph.h"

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

void DWFieldChartGlyph::attach(const GlyphInstance& instance) {
    m_attached = std::make_unique<GlyphInstance>(instance);
    need_redraw();
}

void DWFieldChartGlyph::detach() {
    if (m_attached) {
        need_redraw();
    }
    m_attached.reset();
}
