/*
 * Writes the old or the new string into a cell's data for undo and redo, then has the display cell
 * check its node.
 */
#include "xsheet/ui/CellTextEvt.h"

#include "xsheet/model/BaseCell.h"
#include "xsheet/model/CellData.h"
#include "xsheet/ui/BaseDisplayCell.h"

CellTextEvt::CellTextEvt(BaseDisplayCell* cell, const KRVString& old_text,
                         const KRVString& new_text)
    : ChangeEvt(nullptr, false), m_cell(cell), m_old_text(old_text), m_new_text(new_text) {}

CellTextEvt::~CellTextEvt() = default;

void CellTextEvt::do_action() {
    apply(m_new_text);
}

void CellTextEvt::do_opp_action() {
    apply(m_old_text);
}

void CellTextEvt::apply(const KRVString& text) {
    // Looked up again at each toggle; a missing link leaves the text alone.
    BaseCell* cell = m_cell ? m_cell->inq_cell() : nullptr;
    CellData* data = cell ? cell->inq_data() : nullptr;
    if (!data) {
        return;
    }
    data->set_string(text);
    m_cell->check_node_update();
}
