#pragma once
// PaletteBrowserPanel: the modal panel that lists the palettes of a set of
// palette lists ("group: name") beside a palette canvas showing the one
// picked, so the user can choose palettes.
#include <vector>

#include "platform/krvlib/KRVString.h"

class GroupedPaletteList;

// One flag per item, as the palette panels hand choices back.
using KRVBoolArray = std::vector<bool>;

class PaletteBrowserPanel {
  public:
    // Control ids of the panel's form.
    static constexpr int list_id = 1;

    // Shows every palette of list in the order of GroupedPaletteList::
    // all_palettes; chosen gets one flag per palette (true: chosen). rows
    // and options are the canvas's rows of text and display option. With
    // multiple several may be chosen; with must_choose OK without a choice
    // is refused. True when confirmed with a choice; false on cancel or for
    // an empty list (chosen all false).
    static bool select(GroupedPaletteList* list, KRVBoolArray& chosen, const char* title, int rows,
                       char options, bool multiple, bool must_choose);
};
