/*
 * Keeps an attribute editor pointed at the current colour. It watches the colour manager from
 * construction to destruction, and a new source, a changed editable flag or a manager callback
 * leads to update, which works out the target afresh.
 */
#include "platform/swatchui/CurrAttrEditor.h"

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/swatchui/AttributeEditor_PBC.h"
#include "platform/swatchui/CurrLColSource.h"

CurrAttrEditor::CurrAttrEditor(CurrLColManager* manager,
                               std::unique_ptr<AttributeEditor_PBC> editor)
    : m_manager(manager ? manager : CurrLColManager::inq_sysmanager()),
      m_editor(editor ? std::move(editor) : std::make_unique<AttributeEditor_PBC>()) {
    m_manager->add_watcher(this);
}

CurrAttrEditor::~CurrAttrEditor() {
    // The manager is not owned, so it must still exist at this point.
    m_manager->remove_watcher(this);
}

void CurrAttrEditor::set_source(CurrLColSource* source) {
    m_source.reset(source);
    update();
}

void CurrAttrEditor::set_syspal_editable(bool editable) {
    m_syspal_editable = editable;
    update();
}

void CurrAttrEditor::set_regular_palettes_editable(bool editable) {
    m_regular_editable = editable;
    update();
}

void CurrAttrEditor::update() {
    const TemplateColour& c = m_manager->inq_currlcol();
    PalPalette* palette = m_source ? m_source->inq_palette4readwrite() : nullptr;
    // The colour is shown only if it belongs to the palette's template and the source's selection
    // group is the active one. A missing source leaves palette null, so the test stops before
    // m_source is used.
    if (!palette || !c.is_legitimate() || c.inq_template() != palette->inq_template() ||
        m_manager->inq_active_group() != m_source->inq_selection_group()) {
        m_editor->set_target(nullptr, -1, false);
        return;
    }
    const bool system = palette->inq_template() == SysPalTemplate::inq_syspal_template();
    m_editor->set_target(palette, c.inq_index(), system ? m_syspal_editable : m_regular_editable);
}

void CurrAttrEditor::curr_lcol_changed(const TemplateColour&) {
    update();
}

void CurrAttrEditor::selection_cleared() {
    update();
}
