#pragma once
// FVBrowserEdits: the edits the scanning browser makes to a level's
// drawing list: deleting drawings, naming them and moving them to the place
// of a name.
//
// Drawing order and names are separate in the browser: unless the user
// selected the names, deleting or inserting drawings leaves each name at
// its position, so the drawings after the change take the names of the
// places they move to.

#include <vector>

#include "platform/krvlib/KRVString.h"

class DrawingList;
class KRVFile;
class KRVStringArray;

class FVBrowserEdits {
  public:
    // Takes the drawings of [start, end) out of the list. When names_stay,
    // the names first stay with their positions. A drawing whose folder is a
    // drawing folder inside the document's folder is erased with its files
    // and the scanner settings beside it ("<folder>.scanner"), unless its
    // universal path is in keep (a pasted drawing that is to come
    // back); any other is only taken out of the list. False, with the first
    // failure in message, when a folder could not be erased (the drawing is
    // still taken out of the list; its folder stays).
    static bool delete_drawings(const KRVFile& document, DrawingList& list, int start, int end,
                                bool names_stay, const std::vector<KRVString>& keep,
                                KRVString& message);

    // Names count drawings from `from` "<level> <name i>" (as many as the
    // list has).
    static void name_drawings(DrawingList& list, int from, const KRVString& level,
                              const KRVStringArray& names, int count);

    // Whether a comes before b or equals it in the browser's name order
    // (FVNames::compare_drawing_names).
    static bool name_le(const KRVString& a, const KRVString& b);

    // Moves the drawings of [start, end) to the place of name in the name
    // order: before the first drawing whose name comes after it (onto a
    // drawing of that name). The names stay with their positions. Answers
    // the moved block's new start, or -1 when nothing moved (an empty
    // selection, or a block that would run past the end of the level).
    static int move_to_name(DrawingList& list, int start, int end, const KRVString& name);
};
