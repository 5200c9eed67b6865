/*
 * Passes one ratio data object back and forth between a numeric key and the event as the change is
 * done and undone, then repaints the key's canvas.
 */
#include "xsheet/ui/columns/AddRatioDataEvt.h"

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/RatioKeyCellData.h"
#include "xsheet/ui/BaseDisplayCell.h"

AddRatioDataEvt::AddRatioDataEvt(NumericKeyCell* key, bool adding)
    : ChangeEvt(nullptr, adding), m_key(key) {}

AddRatioDataEvt::~AddRatioDataEvt() = default;

void AddRatioDataEvt::do_action() {
    if (!m_key) {
        return;
    }
    if (!m_data) {
        m_data = std::make_unique<RatioKeyCellData>(m_key);
    }
    m_key->add_ratio_data(m_data.release());
    redraw();
}

void AddRatioDataEvt::do_opp_action() {
    if (!m_key) {
        return;
    }
    // A null return leaves m_data alone, since resetting with it would delete data still kept.
    if (RatioKeyCellData* data = m_key->remove_ratio_data()) {
        m_data.reset(data);
    }
    redraw();
}

void AddRatioDataEvt::redraw() {
    BaseDisplayCell* shown = m_key->inq_display_cell();
    GraphicCanvas_PBC* canvas = shown ? shown->inq_canvas() : nullptr;
    if (canvas) {
        canvas->need_redraw();
    }
}
