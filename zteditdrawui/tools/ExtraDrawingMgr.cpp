/*
 * Keeps a canvas's extra layers in step with the current drawing by polling. Adding drawings only
 * takes loans from the store and lists the ids; update later makes the layers, because it alone
 * knows the current registration. Each pass compares the current id with the remembered one, drops
 * what no longer fits, remakes it, and then tells the canvas whether anything extra is on show.
 */
#include "zteditdrawui/tools/ExtraDrawingMgr.h"

#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/panelkit/KRVAutoUpdate.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "zteditdrawui/tools/ErasedTraceStore.h"
#include "zteditdrawui/tools/ExtraDrawingGraphic.h"
#include "zteditdrawui/tools/LightboxOptionsWin_PBC.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

ExtraDrawingMgr::ExtraDrawingMgr(ZtDrawCanvas* canvas, LightboxOptionsWin_PBC* window)
    : m_canvas(canvas), m_window(window) {
    KRVAutoUpdate::inq_system_auto_update()->add_object_for_update(this);
}

// Layers go first, then the loans. The erased trace store is shared, so its layer is dropped only
// when it lies on this canvas; another window's layer stays.
ExtraDrawingMgr::~ExtraDrawingMgr() {
    remove_extra_drawings();
    remove_frame(&m_previous);
    remove_frame(&m_next);
    ErasedTraceStore* store = ErasedTraceStore::inq_store();
    if (store->inq_layer() && store->inq_layer()->inq_canvas() == m_canvas) {
        store->drop_layer();
    }
    KRVAutoUpdate::inq_system_auto_update()->remove_object_from_update(this);
}

ExtraDrawingMgr* ExtraDrawingMgr::inq_extra_draw_mgr() {
    ZtDrawWindow* w = ZtDrawWindow::inq_curr_window();
    return w ? w->inq_extra_draw_mgr() : nullptr;
}

CurrDrawMngr* ExtraDrawingMgr::curr() const {
    return m_curr ? m_curr : CurrDrawMngr::inq_sysmngr();
}

void ExtraDrawingMgr::add_drawings(const std::vector<int>& drawing_ids) {
    for (int id : drawing_ids) {
        // A successful lock is kept, not paired here: each list entry stands for one loan, which
        // remove_extra_drawings gives back. An id given twice is therefore listed and unlocked
        // twice.
        if (DrawingProvider::lock(id)) {
            m_added.push_back(Added{id, nullptr});
        }
    }
}

void ExtraDrawingMgr::add_drawing_list(std::unique_ptr<DrawingList> list) {
    if (!list) {
        return;
    }
    if (ExtraDrawingMgr* mgr = inq_extra_draw_mgr()) {
        std::vector<int> ids;
        for (int i = 0; i < list->size(); ++i) {
            ids.push_back(list->inq_id(i));
        }
        mgr->add_drawings(ids);
    }
    // Comes after add_drawings has taken its own loans, so the kept drawings stay lent throughout
    // the handover.
    DrawingListUtils::release_drawings(list.get());
}

void ExtraDrawingMgr::remove_extra_drawings() {
    while (!m_added.empty()) {
        Added& a = m_added.front();
        // The layer goes before the unlock, so it does not outlast the loan of the drawing it
        // shows.
        remove_frame(&a.layer);
        DrawingProvider::unlock(a.id);
        m_added.pop_front();
    }
}

int ExtraDrawingMgr::inq_num_added_shown() const {
    int n = 0;
    for (const Added& a : m_added) {
        n += a.layer ? 1 : 0;
    }
    return n;
}

void ExtraDrawingMgr::add_frame(std::unique_ptr<ExtraDrawingInfo>* slot, int drawing_id, int key) {
    Vector2 offset;
    if (DisplayDraw* dd = m_canvas->inq_displaydraw()) {
        // The display's bottom left seen from the registration origin: a corner at (10, 20) with
        // the origin at (4, 5) gives (6, 15).
        offset = dd->inq_frame().inq_bottom_left() - m_reg.origin;
    }
    *slot = ExtraDrawingInfo::make(drawing_id, m_reg, key, offset, m_canvas->inq_lcol2visatt());
    // make may answer null; the slot then stays empty and the next update tries again.
    if (*slot) {
        ExtraDrawingGraphic::insert_ordered(m_canvas, (*slot)->inq_graphic());
    }
}

void ExtraDrawingMgr::remove_frame(std::unique_ptr<ExtraDrawingInfo>* slot) {
    slot->reset();
}

void ExtraDrawingMgr::follow_light_box(std::unique_ptr<ExtraDrawingInfo>* slot, int option, int id,
                                       int key, KRVColour* stored) {
    const auto opt = static_cast<LightboxOptionsType>(option);
    // Nothing needs removing here, since update has already emptied the slot when the option is
    // off.
    if (!m_window->inq_option(opt)) {
        return;
    }
    const KRVColour& colour = m_window->inq_colour(opt);
    if (!*slot) {
        // An id of -1 means there is no such neighbour, so the slot stays empty.
        if (id != -1) {
            add_frame(slot, id, key);
            if (*slot) {
                (*slot)->set_colour(colour);
                *stored = colour;
            }
        }
    } else if (colour != *stored) {
        (*slot)->set_colour(colour);
        *stored = colour;
    }
}

void ExtraDrawingMgr::update() {
    if (!m_canvas || !m_window) {
        return;
    }
    const int id = curr()->inq_curr();
    // m_id starts at -1, so the first real drawing counts as a change and loads its registration.
    const bool changed = id != m_id;
    if (changed) {
        m_id = id;
        if (const Drawing* d = DrawingProvider::lock(id)) {
            // The rotation is stored negated: a drawing turned by 30 gives an angle of -30. The
            // lock is held only while these values are copied.
            m_reg.angle = -d->inq_align_info().inq_rotation();
            m_reg.origin = d->inq_align_info().inq_fc_origin();
            DrawingProvider::unlock(id);
        }
    }
    const int mode = m_canvas->inq_display_mode();
    // Set before the options are read below, so that a change of display mode takes effect in this
    // same pass.
    m_window->set_options_active(mode == 4 || mode == 5);

    std::optional<KRVColour> trace;
    if (m_window->inq_option(OverrideTrace)) {
        trace = m_window->inq_colour(OverrideTrace);
    }
    // An empty optional means no override, so switching the option off also differs from the
    // applied colour and reaches the canvas once.
    if (trace != m_trace_applied) {
        m_canvas->set_override_trace_colour(trace);
        m_trace_applied = trace;
    }

    // Removal comes before follow_light_box, which fills only empty slots; a changed drawing thus
    // gets its new layer in the same pass.
    if (changed || !m_window->inq_option(LightboxPrevious)) {
        remove_frame(&m_previous);
    }
    if (changed || !m_window->inq_option(LightboxNext)) {
        remove_frame(&m_next);
    }
    follow_light_box(&m_previous, LightboxPrevious, curr()->inq_prev(),
                     ExtraDrawingGraphic::key_previous, &m_previous_colour);
    follow_light_box(&m_next, LightboxNext, curr()->inq_next(), ExtraDrawingGraphic::key_next,
                     &m_next_colour);

    const bool added_visible = !m_added.empty() && !m_canvas->inq_bg_ref().is_null() && id != -1;
    const bool anything = m_previous || m_next || added_visible;
    if (m_previous) {
        m_previous->refresh();
    }
    if (m_next) {
        m_next->refresh();
    }
    for (Added& a : m_added) {
        // Dropping and remaking in one turn of the loop lets a layer move to the new registration
        // without a pass in which it is absent.
        if (changed || !added_visible) {
            remove_frame(&a.layer);
        }
        if (!a.layer && added_visible) {
            add_frame(&a.layer, a.id, ExtraDrawingGraphic::key_added);
        }
        if (a.layer) {
            a.layer->refresh();
        }
    }
    ErasedTraceStore* store = ErasedTraceStore::inq_store();
    // Must run before inq_layer_shown is asked, so that the flag given to the canvas reflects this
    // pass.
    store->update_layer(id, m_canvas, m_window);
    m_display_extra = store->inq_layer_shown() || anything;
    m_canvas->set_display_extra_drawings(m_display_extra);
}
