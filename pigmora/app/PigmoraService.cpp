/*
 * Connects the painting, palette and reference windows to the application and forwards its
 * requests to them. The windows are not held here but fetched through static accessors at each
 * use. Results of inq_window are used directly, while those of inq_curr_window and inq_curr_canvas
 * may be null and are tested first, so edits and teardown do nothing where no painting window
 * exists.
 */
#include "pigmora/app/PigmoraService.h"

#include "pigmora/app/PalWinEventSink.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/ZtColModRefWindow_qt.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/panelkit/KRVApp_PBC.h"
#include "zteditdrawui/tools/BrowserDrawDescCallback.h"
#include "zteditdrawui/tools/BrowserJogCallback.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

PigmoraService::PigmoraService(ChangeMngr* undo, bool colour_stylist, KRVApp_PBC* app)
    : m_app(app),
      m_undo(undo),
      m_sink(std::make_unique<PalWinEventSink>()),
      m_jog(std::make_unique<BrowserJogCallback>()),
      m_desc(std::make_unique<BrowserDrawDescCallback>()) {
    ZtDrawWindow::set_changemngr(undo);
    ZtDrawWindow* window = ZtDrawWindow::inq_window();
    // The window receives plain pointers while this object keeps ownership, which is why the
    // destructor has to withdraw them.
    window->set_jog_callback(m_jog.get());
    window->set_draw_desc_callback(m_desc.get());
    if (m_app != nullptr) {
        m_app->set_event_sink(m_sink.get());
    }
    const TemplateColour first(SysPalTemplate::inq_syspal_template(nullptr), 1);
    CurrLColManager* colours = CurrLColManager::inq_sysmanager();
    // Default and current colour start out the same.
    colours->set_default_tcol(first);
    colours->set_currlcol(first);
    PalWin* palettes = PalWin::inq_window();
    // One role flag drives every right, so a user who is not a colour stylist gets false
    // throughout.
    palettes->set_multiple_selection_allowed(colour_stylist);
    palettes->set_editable_flags(colour_stylist, colour_stylist, colour_stylist);
    palettes->set_behaviour_control(colour_stylist, colour_stylist);
}

PigmoraService::~PigmoraService() {
    // This body runs before the members are destroyed, so the pointers are withdrawn while their
    // targets still exist. Each is cleared only if it is still the one installed here; a
    // replacement set by someone else stays in place.
    if (ZtDrawWindow* window = ZtDrawWindow::inq_curr_window()) {
        if (window->inq_jog_callback() == m_jog.get()) {
            window->set_jog_callback(nullptr);
        }
        if (window->inq_draw_desc_callback() == m_desc.get()) {
            window->set_draw_desc_callback(nullptr);
        }
    }
    if (ZtDrawWindow::inq_changemngr() == m_undo) {
        ZtDrawWindow::set_changemngr(nullptr);
    }
    // The sink may never have been installed, as the application pointer can be null.
    if (m_app != nullptr && m_app->inq_event_sink() == m_sink.get()) {
        m_app->set_event_sink(nullptr);
    }
}

void PigmoraService::activate() {
    ZtDrawWindow::inq_window()->service_activated();
    ZtColModRefWindow::inq_window()->order_to_front();
    PalWin::inq_window()->order_to_front();
}

void PigmoraService::deactivate() {
    PalWin::inq_window()->order_out();
    ZtColModRefWindow* reference = ZtColModRefWindow::inq_window();
    reference->order_out();
    reference->clear();
    // The painting window is told but not hidden, and only if there is one.
    if (ZtDrawWindow* window = ZtDrawWindow::inq_curr_window()) {
        window->service_deactivated();
    }
}

void PigmoraService::apply_edits() {
    if (ZtDrawCanvas* canvas = ZtDrawCanvas::inq_curr_canvas()) {
        canvas->apply_edits();
    }
}

KRVString PigmoraService::inq_pending_edit_label() const {
    const ZtDrawCanvas* canvas = ZtDrawCanvas::inq_curr_canvas();
    // Without a canvas the result is a default-constructed string.
    return canvas != nullptr ? canvas->inq_pending_edit_label() : KRVString();
}

DrawingChoiceArray* PigmoraService::inq_model_choice_array() const {
    return ZtColModRefWindow::inq_window()->inq_choices();
}

void PigmoraService::set_va_display_options(char option) {
    PalWin::inq_window()->set_va_display_options(option);
}

void PigmoraService::set_rows_text(int rows) {
    PalWin::inq_window()->set_rows_text(rows);
}

void PigmoraService::set_background_colour(const KRVColour& colour) {
    // A static call, so it needs no canvas to exist, unlike apply_edits.
    ZtDrawCanvas::set_background_colour(colour);
}

void PigmoraService::set_toolkit_fixed(bool fixed) {
    ZtDrawWindow::set_fixed_toolkit(fixed);
}

bool PigmoraService::set_all_reg_to_ink(zt_lcolour colour) {
    ZtDrawWindow* window = ZtDrawWindow::inq_curr_window();
    // The null test comes first and short-circuits, so a missing window yields false without a
    // call.
    return window != nullptr && window->set_all_reg_to_ink(colour);
}

void PigmoraService::select_all() {
    PalWin::inq_window()->select_all_colours();
}
