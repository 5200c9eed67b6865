#pragma once
// DefPalTemplate: the built-in default template a drawing without a colour
// model carries at templates-used index 1: only index 255 "Default Ink",
// ink only, so logical colour 511 always resolves.
#include "platform/drawstore/ztstore/PalTemplate.h"

class ChangeMngr;

class DefPalTemplate : public PalTemplate {
  public:
    // The one default template, made on first use.
    // It is not editable: no edit ever reaches it.
    static DefPalTemplate* inq_defpal_template(ChangeMngr* undo = nullptr);

    DefPalTemplate();
    ~DefPalTemplate() override;
};
