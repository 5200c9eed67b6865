/*
 * Adds a system palette canvas to the palette window and keeps the selection in step with the
 * process's current colour. On each update the base window goes first, then the painting mode
 * picks the system canvas's arrangement, and last follow_current_colour moves the selection. The
 * colour it handled last is kept in m_followed, so an unchanged colour costs one comparison; set
 * clears it to force a new pass. Calls that concern the system palette do nothing while there is
 * no canvas for it.
 */
#include "pigmora/app/PalWin_PBC.h"

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/CurrModeMngr.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalLColSet.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/SysPalPalette.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/swatchui/AttributeEditor_PBC.h"
#include "platform/swatchui/CurrLColSource.h"
#include "platform/swatchui/PalCanvas_PBC.h"

namespace {

// The attribute editor of the main window follows the process's current
// colour: the system palette's group is whatever group is active.
class SysManagerSource : public CurrLColSource {
  public:
    explicit SysManagerSource(const PalWin_PBC* window) : m_window(window) {}
    PalPalette* inq_palette4readwrite() const override {
        const int active = CurrLColManager::inq_sysmanager()->inq_active_group();
        // The canvas is asked for on each query, so a window without a system canvas falls back to
        // its main palette, as does an active group other than the system canvas's.
        const PalCanvas_PBC* sys = m_window->inq_syspal_canvas();
        if (sys != nullptr && sys->selection_group == active) {
            return sys->inq_palette4readwrite();
        }
        return m_window->inq_palette4readwrite();
    }
    int inq_selection_group() const override {
        return CurrLColManager::inq_sysmanager()->inq_active_group();
    }

  private:
    const PalWin_PBC* m_window;
};

// Whether canvas shows colour c in a cell.
bool shows(const PalCanvas_PBC* canvas, const TemplateColour& c) {
    const PalPalette* palette = canvas != nullptr ? canvas->inq_palette() : nullptr;
    const PalArrangeMap* grid = canvas != nullptr ? canvas->inq_arrangement() : nullptr;
    int row = 0;
    int column = 0;
    // An index counts only within its own template: index 5 of another template is no match. A
    // colour with the right template but no cell in the arrangement is not shown either. The row
    // and column found are not used.
    return palette != nullptr && grid != nullptr && c.inq_template() != nullptr &&
           c.inq_template() == palette->inq_template() &&
           grid->inq_position(c.inq_index(), row, column);
}

}  // namespace

PalWin_PBC::PalWin_PBC(std::unique_ptr<AttributeEditor_PBC> editor)
    : VPalWin_PBC(std::move(editor)) {}

PalWin_PBC::~PalWin_PBC() = default;

void PalWin_PBC::init_syspal(PalCanvas_PBC* canvas) {
    m_syspal_canvas = canvas;
    if (m_syspal_canvas != nullptr) {
        m_syspal_canvas->init();
        m_syspal_canvas->set_shortcut_top_left(0, 0);
        m_syspal_canvas->set_multiple_selection_allowed(false);
        m_syspal_canvas->set_editable_flags(true, false, false);
        m_syspal_canvas->set_behaviour_control(false, true);
    }
    init(new SysManagerSource(this));
}

void PalWin_PBC::set(const LCol2VisAtt* map, PalPalette* palette, PalPalette* syspalette) {
    VPalWin_PBC::set(map, palette);
    set_syspalette(syspalette);
    // Palettes shown anew select nothing: the current colour is outlined
    // again.
    m_followed = TemplateColour();
}

PalPalette* PalWin_PBC::inq_syspalette() const {
    return m_syspal_canvas != nullptr ? m_syspal_canvas->inq_palette4readwrite() : nullptr;
}

void PalWin_PBC::set_syspalette(PalPalette* syspalette) {
    if (m_syspal_canvas != nullptr) {
        m_syspal_canvas->set_palette(syspalette);
    }
}

bool PalWin_PBC::key_down(KRVKeyEvent* event) {
    if (VPalWin_PBC::key_down(event)) {
        return true;
    }
    return m_syspal_canvas != nullptr && event != nullptr && m_syspal_canvas->do_key_down(*event);
}

void PalWin_PBC::set_va_display_options(char option) {
    VPalWin_PBC::set_va_display_options(option);
    if (m_syspal_canvas != nullptr) {
        m_syspal_canvas->set_va_display(option);
    }
}

void PalWin_PBC::update() {
    VPalWin_PBC::update();
    if (m_syspal_canvas == nullptr) {
        return;
    }
    const int mode = CurrModeMngr::inq_sysmngr()->inq_curr_mode();
    if (mode == ZT_MODE_INK_REG) {
        m_syspal_canvas->set_arrangement(SysPalPalette::inq_syspalreg_arrangement());
    } else if (mode != ZT_MODE_NONE) {
        m_syspal_canvas->set_arrangement(SysPalPalette::inq_syspal_arrangement());
    }
    m_syspal_canvas->update();
    // Comes after the arrangement is set, because shows looks the colour up in that arrangement.
    follow_current_colour();
}

void PalWin_PBC::follow_current_colour() {
    CurrLColManager* colours = CurrLColManager::inq_sysmanager();
    const TemplateColour current = colours->inq_currlcol();
    // Once a colour has been followed, later passes leave the selection alone until the current
    // colour changes.
    if (current == m_followed) {
        return;
    }
    PalCanvas_PBC* palette = inq_pal_canvas();
    // The system canvas is asked first, so it wins when both canvases show the colour.
    PalCanvas_PBC* holder = shows(m_syspal_canvas, current) ? m_syspal_canvas
                            : shows(palette, current)       ? palette
                                                            : nullptr;
    // A colour of a palette not shown yet (the browser brings its model
    // forward) is followed once it is shown.
    if (holder == nullptr) {
        return;
    }
    // Set only after a canvas was found; otherwise the colour would count as followed and the next
    // update would not try it again.
    m_followed = current;
    // A selection that already holds the colour stays whole: with 7 current, a selection of 5, 7
    // and 9 is not cut down to 7.
    if (!holder->inq_selected_colours().includes(current.inq_index())) {
        PalLColSet one(current.inq_template());
        one.add(current.inq_index());
        holder->select(one);
    }
    colours->set_active_group(holder->selection_group);
    // The other canvas is null when the window has just one, and then there is nothing to clear.
    if (PalCanvas_PBC* other = holder == palette ? m_syspal_canvas : palette) {
        other->clear_selection();
    }
}
