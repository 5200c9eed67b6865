/*
 * Fills the one system template with its built-in colours while constructing it, then closes it to
 * editing.
 */
#include "platform/drawstore/ztstore/SysPalTemplate.h"

SysPalTemplate* SysPalTemplate::inq_syspal_template(ChangeMngr*) {
    // Made once, even if threads race for the first call; the fixed address lets SysTempCol
    // recognise system colours by pointer.
    static SysPalTemplate the_template;
    return &the_template;
}

SysPalTemplate::SysPalTemplate() : PalTemplate(KRVString("System")) {
    add_lcol_info_no_undo(PalLColInfo(0, KRVString("Unpainted"), VisAttAbility(true, false)));
    add_lcol_info_no_undo(PalLColInfo(1, KRVString("Clear"), VisAttAbility(true, true)));
    add_lcol_info_no_undo(PalLColInfo(2, KRVString("Line"), VisAttAbility(false, true)));
    add_lcol_info_no_undo(PalLColInfo(4, KRVString("Reg Off"), VisAttAbility(false, true)));
    add_lcol_info_no_undo(PalLColInfo(5, KRVString("Reg Over"), VisAttAbility(false, true)));
    add_lcol_info_no_undo(PalLColInfo(6, KRVString("Reg Under"), VisAttAbility(false, true)));
    set_is_editable(false);
}

SysPalTemplate::~SysPalTemplate() = default;
