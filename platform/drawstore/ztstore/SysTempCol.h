#pragma once
// SysTempCol: helpers for the system colours (SysPalTemplate).
#include "platform/drawstore/ztstore/TemplateColour.h"

class SysTempCol {
  public:
    // System colour index as a TemplateColour (legitimate or not).
    static TemplateColour inq_system_colour(int index);
    // Whether c may colour a reg layer: system 1 ("Clear", so Cleanup keeps
    // it), 4, 5 and 6, and any legitimate non-system colour that can ink.
    // False for system 0, 2 and 3 and for colours that are not legitimate.
    static bool inq_is_valid_reg_attribute(const TemplateColour& c);
};
