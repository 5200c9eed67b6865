#pragma once
// SysPalPalette: the system palette, the attributes of the system colours
// of SysPalTemplate, and the two ways it is shown.
//
// Looks: 0 "Unpainted" constant white, 1 "Clear" clear, 2 "Line" constant
// black, 4 "Reg Off" reg off in pale blue, 5 "Reg Over" reg over black,
// 6 "Reg Under" reg under black.
#include <memory>

class ChangeMngr;
class PalArrangeMap;
class PalPalette;
class TemplateColour;
class VisualAttribute;

class SysPalPalette {
  public:
    // A new system palette (file-less, named "System", owned by the caller)
    // over the system template and inq_syspal_arrangement, on undo (may be
    // null), editable or not.
    static std::unique_ptr<PalPalette> make_system_palette(ChangeMngr* undo, bool editable);
    // The plain arrangement: 0, 1 and 2 in one row. Not editable.
    static PalArrangeMap* inq_syspal_arrangement();
    // The arrangement of the reg painting mode: 1, 4, 5 and 6 in one row.
    static PalArrangeMap* inq_syspalreg_arrangement();
    // The built-in look of system colour index; null for an undefined one.
    static const VisualAttribute* inq_default_attribute(int index);
};
