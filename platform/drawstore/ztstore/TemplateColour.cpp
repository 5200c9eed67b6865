/*
 * Looks the index up in the template on each call, so the answers follow the template's present
 * state.
 */
#include "platform/drawstore/ztstore/TemplateColour.h"

#include "platform/drawstore/ztstore/PalTemplate.h"

bool TemplateColour::is_legitimate() const {
    return m_template != nullptr && m_template->inq_lcol_info(m_index) != nullptr;
}

VisAttAbility TemplateColour::inq_ability() const {
    // A null template and an undefined index both leave info null and give the default ability.
    const PalLColInfo* info = m_template ? m_template->inq_lcol_info(m_index) : nullptr;
    return info ? info->inq_ability() : VisAttAbility();
}

KRVString TemplateColour::inq_name() const {
    const PalLColInfo* info = m_template ? m_template->inq_lcol_info(m_index) : nullptr;
    return info ? info->inq_name() : KRVString();
}
