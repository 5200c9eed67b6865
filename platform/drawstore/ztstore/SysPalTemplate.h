#pragma once
// SysPalTemplate: the process-wide system template. Index 0 "Unpainted"
// (paint), 1 "Clear" (paint and ink), 2 "Line" (ink), 4 "Reg Off",
// 5 "Reg Over", 6 "Reg Under" (ink). Index 3 and 7-255 are undefined.
#include "platform/drawstore/ztstore/PalTemplate.h"

class ChangeMngr;

class SysPalTemplate : public PalTemplate {
  public:
    // The one system template, made on first use. The manager is accepted for
    // callers that pass theirs; the built-in template records no undo.
    // It is not editable: no edit ever reaches it.
    static SysPalTemplate* inq_syspal_template(ChangeMngr* undo = nullptr);

    SysPalTemplate();
    ~SysPalTemplate() override;
};
