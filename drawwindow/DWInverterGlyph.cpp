/*
 * Holds an inverse of the source's transform, taken at construction and again in refresh, so a
 * source that moves has no effect here until refresh is called.
 */
#include "drawwindow/DWInverterGlyph.h"

#include <cstdio>

DWInverterGlyph::DWInverterGlyph(Glyph* source) : m_source(source), m_inner(new GlyphGroup()) {
    compute();
    add_sub(m_inner, -1, true);
}

void DWInverterGlyph::compute() {
    if (m_source == nullptr) {
        m_matrix = Matrix44();
        return;
    }
    bool ok = false;
    m_matrix = m_source->inq_transform().inverse(&ok);
    if (!ok) {
        m_matrix = Matrix44();
        std::fputs("DW inverter glyph( affine) invert failed\n", stderr);
    }
}

void DWInverterGlyph::add_path_glyph(Glyph* glyph) {
    m_inner->add_sub(glyph, -1, true);
}

void DWInverterGlyph::refresh() {
    if (m_source == nullptr) {
        return;
    }
    // Asked for under the old matrix and again under the new one, because the group's place
    // changes in between.
    need_redraw();
    compute();
    signal_watchers();
    need_redraw();
}
