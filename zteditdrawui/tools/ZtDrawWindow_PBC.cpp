/*
 * Keeps the toolkit-independent state of the painting window and passes its commands on to the
 * canvas, the installed callbacks and the autofill code. The undo manager and toolkit mode are
 * shared by the whole program, while message, autofill source and callbacks belong to one window.
 * Each update first drops a status message that no longer holds, then rechecks autofill, then runs
 * the base window's update. Commands that change a drawing report their result through
 * set_ui_message, whose text update later takes back.
 */
#include "zteditdrawui/tools/ZtDrawWindow_PBC.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/drawstore/pgstore/Autofill.h"
#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/LayerLColourMap.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "zteditdrawui/tools/DrawDescCallback.h"
#include "zteditdrawui/tools/JogCallback.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"

namespace {

ChangeMngr* g_undo = nullptr;
bool g_fixed_toolkit = false;
// The painting window, for handing it a new undo manager.
ZtDrawWindow_PBC* g_instance = nullptr;

}  // namespace

ZtDrawWindow_PBC::ZtDrawWindow_PBC() {
    // The canvas comes from a pure virtual method, so no recorder can be made here; the subclass
    // calls init_change_rec once its canvas exists.
    g_instance = this;
}

ZtDrawWindow_PBC::~ZtDrawWindow_PBC() {
    // A window made later may have taken the place of this one, and must then stay registered.
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

void ZtDrawWindow_PBC::set_changemngr(ChangeMngr* undo) {
    if (undo == g_undo) {
        return;
    }
    // Stored before the call below, because init_change_rec builds the new recorder from g_undo.
    g_undo = undo;
    if (g_instance != nullptr) {
        g_instance->init_change_rec();
    }
}

void ZtDrawWindow_PBC::init_change_rec() {
    if (ZtDrawCanvas* canvas = inq_drawcanvas()) {
        canvas->set_change_rec(std::make_unique<ChangeRecorder>(g_undo));
    }
}

ChangeMngr* ZtDrawWindow_PBC::inq_changemngr() {
    return g_undo;
}

void ZtDrawWindow_PBC::set_fixed_toolkit(bool fixed) {
    g_fixed_toolkit = fixed;
}

bool ZtDrawWindow_PBC::inq_fixed_toolkit() {
    return g_fixed_toolkit;
}

ZtCanvas_PBC* ZtDrawWindow_PBC::inq_zt_canvas() {
    return inq_drawcanvas();
}

void ZtDrawWindow_PBC::jog_fwd() {
    if (m_jog != nullptr) {
        m_jog->jog_fwd();
    }
}

void ZtDrawWindow_PBC::jog_bwd() {
    if (m_jog != nullptr) {
        m_jog->jog_bwd();
    }
}

void ZtDrawWindow_PBC::jog_stop() {
    if (m_jog != nullptr) {
        m_jog->jog_stop();
    }
}

void ZtDrawWindow_PBC::set_jog_speed(int fps) {
    if (m_jog != nullptr && fps > 0) {
        m_jog->set_jog_speed(fps);
    }
}

void ZtDrawWindow_PBC::set_draw_desc(const KRVString& description) {
    if (m_desc != nullptr) {
        m_desc->set_draw_desc(description);
    }
}

void ZtDrawWindow_PBC::update() {
    // A message speaks of the drawing it was given for.
    if (const int curr = CurrDrawMngr::inq_sysmngr()->inq_curr(); curr != m_message_drawing) {
        m_message_drawing = curr;
        set_ui_message(KRVString());
        m_message_history = nullptr;
    }
    // A message of what an edit did speaks of the history as it stood.
    if (m_message_history != nullptr &&
        (m_message_history != g_undo || g_undo->inq_serial() != m_message_serial)) {
        // The pointers are compared before the serial is read, so a history that was replaced or
        // set to null is never dereferenced.
        set_ui_message(KRVString());
        m_message_history = nullptr;
    }
    update_autofill();
    ZtWindow_PBC::update();
}

void ZtDrawWindow_PBC::report_edit_message(const KRVString& text) {
    set_ui_message(text);
    // Set after set_ui_message, since the subclass's version calls message_shown, which clears
    // this field. With no undo manager it stays null, and the message then lasts until another
    // message or another drawing.
    m_message_history = g_undo;
    m_message_serial = g_undo != nullptr ? g_undo->inq_serial() : 0;
}

void ZtDrawWindow_PBC::resigned_active() {
    if (ZtDrawCanvas* canvas = inq_drawcanvas()) {
        canvas->apply_edits();
    }
    ZtWindow_PBC::resigned_active();
}

void ZtDrawWindow_PBC::service_activated() {
    order_to_front();
    make_key_and_order_to_front();
}

void ZtDrawWindow_PBC::service_deactivated() {
    if (ZtDrawCanvas* canvas = inq_drawcanvas()) {
        canvas->clear();
    }
}

bool ZtDrawWindow_PBC::set_all_reg_to_ink(zt_lcolour colour) {
    ZtDrawCanvas* canvas = inq_drawcanvas();
    DisplayDraw* dd = canvas != nullptr ? canvas->inq_displaydraw() : nullptr;
    const int ink = canvas != nullptr ? canvas->inq_curr_ink_index() : 0;
    // Ink index 0 is the line layer: there is no reg layer to reset.
    if (dd == nullptr || ink <= 0) {
        return false;
    }
    Drawing* d = dd->inq_draw4readwrite();
    if (d == nullptr) {
        return false;
    }
    bool changed = false;
    if (d->inq_is_editable() && d->inq_is_processed()) {
        // Reg layer k of the canvas is drawing layer k + 1.
        if (LayerLColourMap* map = d->inq_region_layer_lcolour_map(ink + 1)) {
            std::vector<zt_region> regions;
            for (map->start(); map->ok(); map->next()) {
                regions.push_back(map->inq_region());
            }
            // The regions are gathered first, so no colour is set while the map's own cursor is
            // walking it.
            for (zt_region r : regions) {
                // The call stands left of the ||, so it still runs for the remaining regions once
                // changed is true.
                changed = map->set_lcolour_for_region(r, colour) || changed;
            }
            if (changed && d->inq_changemngr() != nullptr) {
                d->inq_changemngr()->end_update("Reg-to Ink Reset");
            }
        }
    }
    // Also reached when the drawing is not editable or has no such layer: what was taken for
    // writing is given back either way.
    dd->finished_with_draw(&d);
    return changed;
}

KRVString ZtDrawWindow_PBC::autofill_message(int filled) {
    if (filled <= 0) {
        return "Autofill filled no regions";
    }
    KRVString text("Autofill filled ");
    text += std::to_string(filled).c_str();
    text += filled == 1 ? " region" : " regions";
    return text;
}

int ZtDrawWindow_PBC::autofill() {
    if (!update_autofill()) {
        return 0;
    }
    const CurrDrawMngr* curr = CurrDrawMngr::inq_sysmngr();
    // Read only after update_autofill, which may just have replaced a vanished source with the
    // previous drawing.
    const int source = m_autofill_from_previous ? curr->inq_prev() : m_autofill_source;
    const int filled = Autofill::autofill(curr->inq_curr(), source, Autofill::default_max_distance,
                                          Autofill::default_max_area_diff_pct);
    // Reported after the fill, so the stored serial already counts the fill's own undo step; taken
    // earlier, it would make the next update clear the message.
    report_edit_message(autofill_message(filled));
    return filled;
}

void ZtDrawWindow_PBC::set_autofill_source_to_current() {
    // Autofill stays unavailable until another drawing is current: with "From" pressed on drawing
    // 5 the source equals the current drawing, and after moving to 6 it fills from 5.
    m_autofill_source = CurrDrawMngr::inq_sysmngr()->inq_curr();
    m_autofill_from_previous = false;
    set_enable_autofill_from_mode(true);
}

bool ZtDrawWindow_PBC::update_autofill() {
    const CurrDrawMngr* curr = CurrDrawMngr::inq_sysmngr();
    for (;;) {
        {
            // This borrow ends with the inner block, before the source drawing is borrowed.
            DrawingBorrow d(curr->inq_curr());
            if (!d || !d->inq_is_editable() || !d->inq_is_processed()) {
                set_enable_autofill(false);
                return false;
            }
        }
        if (m_autofill_from_previous) {
            const bool exists = static_cast<bool>(DrawingBorrow(curr->inq_prev()));
            set_enable_autofill(exists);
            return exists;
        }
        if (m_autofill_source == curr->inq_curr()) {
            set_enable_autofill(false);
            return false;
        }
        if (DrawingBorrow(m_autofill_source)) {
            set_enable_autofill(true);
            return true;
        }
        // The chosen source has gone: back to the previous drawing.
        m_autofill_source = -1;
        // The loop now makes one more pass, which must return, as the previous-drawing branch
        // always does.
        m_autofill_from_previous = true;
        set_enable_autofill_from_mode(false);
    }
}
