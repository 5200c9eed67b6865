/*
 * Makes system colours from plain indices and tests which colours a reg layer may take.
 */
#include "platform/drawstore/ztstore/SysTempCol.h"

#include "platform/drawstore/ztstore/SysPalTemplate.h"

TemplateColour SysTempCol::inq_system_colour(int index) {
    // Keeps the low eight bits: 256 becomes 0, -1 becomes 255.
    return TemplateColour(SysPalTemplate::inq_syspal_template(),
                          static_cast<uint8_t>(index & 0xFF));
}

bool SysTempCol::inq_is_valid_reg_attribute(const TemplateColour& c) {
    if (!c.is_legitimate()) {
        return false;
    }
    // Decided by index, not ability: 2 can ink yet is refused.
    if (c.inq_template() == SysPalTemplate::inq_syspal_template()) {
        int i = c.inq_index();
        return i == 1 || i == 4 || i == 5 || i == 6;
    }
    return c.inq_ability().inq_can_ink();
}
