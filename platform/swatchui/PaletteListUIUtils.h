#pragma once
// PaletteListUIUtils: asking the user for the name of a new palette.
#include "platform/krvlib/KRVString.h"

class PaletteList;

class PaletteListUIUtils {
  public:
    // Asks (a one-line prompt titled title, starting from default_name) for
    // a palette name. An empty answer is asked again; so is, when
    // must_be_unique, a name a palette of list already has (list null:
    // nothing is taken). Answers the name, or a null string (is_null) when
    // the user cancels.
    static KRVString get_unique_name(const PaletteList* list, const char* title,
                                     const KRVString& default_name, bool must_be_unique);
};
