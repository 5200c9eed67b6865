#include "platform/drawstore/ztstore/DefPalTemplate.h"

const DefPalTemplate* DefPalTemplate::inq_defpal_template(ChangeMngr*) {
    static const DefPalTemplate the_template;
    return &the_template;
}

DefPalTemplate::DefPalTemplate() : PalTemplate(KRVString("Default")) {
    add_lcol_info_no_undo(PalLColInfo(255, KRVString("Default Ink"), VisAttAbility(false, true)));
}

DefPalTemplate::~DefPalTemplate() = default;
