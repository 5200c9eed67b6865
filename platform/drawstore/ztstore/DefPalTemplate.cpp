/*
 * Hands out one shared template whose single entry, index 255, is added before editing is switched
 * off; the undo argument is ignored.
 */
#include "platform/drawstore/ztstore/DefPalTemplate.h"

DefPalTemplate* DefPalTemplate::inq_defpal_template(ChangeMngr*) {
    static DefPalTemplate the_template;
    return &the_template;
}

DefPalTemplate::DefPalTemplate() : PalTemplate(KRVString("Default")) {
    add_lcol_info_no_undo(PalLColInfo(255, KRVString("Default Ink"), VisAttAbility(false, true)));
    set_is_editable(false);
}

DefPalTemplate::~DefPalTemplate() = default;
