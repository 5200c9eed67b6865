/*
 * Repeats a one-line prompt until the answer is usable, changing the prompt text to say why the
 * last answer was refused.
 */
#include "platform/swatchui/PaletteListUIUtils.h"

#include <optional>

#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PaletteList.h"
#include "platform/panelkit/GetStringPanel.h"

namespace {

// The comparison is exact, null entries are skipped, and a null list has no names taken.
bool taken(const PaletteList* list, const KRVString& name) {
    for (int i = 0; list && i < list->size(); ++i) {
        const PalPalette* p = list->inq_palette(i);
        if (p && p->get_name() == name) {
            return true;
        }
    }
    return false;
}

}  // namespace

KRVString PaletteListUIUtils::get_unique_name(const PaletteList* list, const char* title,
                                              const KRVString& default_name, bool must_be_unique) {
    const char* prompt = "Name:";
    KRVString preset = default_name;
    // Bounded, so services that give one answer whatever is asked cannot
    // keep the program asking forever.
    for (int asked = 0; asked < 100; ++asked) {
        std::optional<KRVString> answer = GetStringPanel::ask(title, prompt, preset);
        if (!answer) {
            return KRVString();
        }
        // An empty answer keeps the preset, so the next prompt offers the same text again.
        if (answer->is_null()) {
            prompt = "Please enter a name:";
            continue;
        }
        if (must_be_unique && taken(list, *answer)) {
            prompt = "That name is taken. Another name:";
            // The refused name becomes the preset, so the user can alter it instead of typing it
            // anew.
            preset = *answer;
            continue;
        }
        return *answer;
    }
    // After 100 refused answers the caller sees the same null string as for a cancel.
    return KRVString();
}
