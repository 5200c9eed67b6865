#pragma once
// DPEditableFlags: what an open of a document may edit. Drawings stay
// paintable in every open; drawing_lists false stops a selection from
// rewriting the document's lists; the other three set the editable flag of
// the palettes, templates and arrangements loaded.
struct DPEditableFlags {
    bool drawing_lists = true;
    bool palettes = true;
    bool templates = true;
    bool arrangements = true;

    DPEditableFlags() = default;
    DPEditableFlags(bool lists, bool pals, bool tmpls, bool arrs)
        : drawing_lists(lists), palettes(pals), templates(tmpls), arrangements(arrs) {}
    bool operator==(const DPEditableFlags&) const = default;
};
