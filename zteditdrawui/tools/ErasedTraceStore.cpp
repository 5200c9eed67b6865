/*
 * Keeps erased-trace records by drawing id and drives the Erased layer on the painting canvas.
 * update_layer switches the current record when the drawing changes, then makes, fills, empties or
 * removes the layer to suit the window's option. Records are made only by inq_record with create
 * set, and purge_current drops the current one once its drawing has nothing unsaved. m_current
 * points into m_records, so code that erases the current record must clear it too.
 */
#include "zteditdrawui/tools/ErasedTraceStore.h"

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "zteditdrawui/tools/ErasedTraceRecord.h"
#include "zteditdrawui/tools/ExtraDrawingGraphic.h"
#include "zteditdrawui/tools/LightboxOptionsWin_PBC.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"

ErasedTraceStore* ErasedTraceStore::inq_store() {
    static ErasedTraceStore* store = new ErasedTraceStore();
    return store;
}

ErasedTraceRecord* ErasedTraceStore::inq_record(int drawing_id, bool create) {
    if (drawing_id == -1) {
        return nullptr;
    }
    auto it = m_records.find(drawing_id);
    if (it != m_records.end()) {
        return it->second.get();
    }
    if (!create) {
        return nullptr;
    }
    auto r = std::make_unique<ErasedTraceRecord>(drawing_id);
    ErasedTraceRecord* out = r.get();
    m_records.emplace(drawing_id, std::move(r));
    return out;
}

void ErasedTraceStore::purge_current() {
    if (m_current_id == -1) {
        return;
    }
    const Drawing* d = DrawingProvider::lock(m_current_id);
    // A drawing that cannot be lent is treated like a clean one; erasing an id that has no record
    // does nothing.
    if (!d || !d->is_dirty()) {
        m_records.erase(m_current_id);
        m_current = nullptr;
    }
    if (d) {
        DrawingProvider::unlock(m_current_id);
    }
}

void ErasedTraceStore::update_layer(int drawing_id, ZtDrawCanvas* canvas,
                                    const LightboxOptionsWin_PBC* window) {
    const bool changed = drawing_id != m_current_id;
    if (changed || !m_current) {
        // This purge judges the drawing being left, while m_current_id still names it; the one
        // after the switch drops a record found for a new drawing that is already clean.
        purge_current();
        m_current_id = drawing_id;
        m_current = inq_record(drawing_id, false);
        purge_current();
    }
    // Tested before the null check, so passing no canvas also takes the layer off its old one.
    if (m_layer && m_layer->inq_canvas() != canvas) {
        drop_layer();
    }
    if (!canvas) {
        return;
    }
    if (window && window->inq_option(UneraseLayer)) {
        if (m_current && m_current->inq_pixmap()) {
            if (!m_layer) {
                m_layer = new ExtraDrawingGraphic(ExtraDrawingGraphic::key_erased);
                ExtraDrawingGraphic::insert_ordered(canvas, m_layer);
            }
            KRVRectangle bounds;
            if (DisplayDraw* dd = canvas->inq_displaydraw()) {
                bounds = dd->inq_frame();
            }
            // Each record counts for itself, so two drawings may both stand at 2; passing changed
            // as well forces the fill in that case.
            const bool counts_differ = m_current->inq_change_count() != m_filled_count;
            if (m_layer->fill_from_grey(*m_current->inq_pixmap(), bounds,
                                        window->inq_colour(UneraseLayer), counts_differ, changed)) {
                canvas->need_redraw();
            }
            m_filled_count = m_current->inq_change_count();
        } else if (changed && m_layer) {
            // The layer stays on the canvas but loses its buffer, or the previous drawing's trace
            // would still show.
            m_layer->set_buffer(nullptr);
            canvas->need_redraw();
        }
    } else if (m_layer) {
        canvas->remove_graphic(m_layer);
        m_layer = nullptr;
        canvas->need_redraw();
    }
}

bool ErasedTraceStore::inq_layer_shown() const {
    return m_current && m_layer;
}

void ErasedTraceStore::drop_layer() {
    if (m_layer) {
        // A layer on a canvas belongs to that canvas and leaves through it; only one on no canvas
        // is deleted here.
        if (GraphicCanvas_PBC* c = m_layer->inq_canvas()) {
            c->remove_graphic(m_layer);
        } else {
            delete m_layer;
        }
        m_layer = nullptr;
    }
}

void ErasedTraceStore::reset() {
    drop_layer();
    m_records.clear();
    m_current = nullptr;
    m_current_id = -1;
    m_filled_count = 0;
}
