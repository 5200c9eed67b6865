#pragma once
// FVNames: the naming rules of Folvane's levels, models and drawings.
//
// A level or model name is at most 7 characters without spaces; every
// drawing of a level is named "<level name> <drawing name>", so renaming a
// level renames exactly the drawings that start with its name and a space.

#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/KRVStringArray.h"

namespace FVNames {

inline constexpr int k_max_name_length = 7;

// The name offered for a new document at path: the file name without its
// extension, cut to 1 character for a level or 7 for a model, the first
// turned to upper case ("walk.lvl" gives "W", "bottle.crm" "Bottle").
KRVString propose_name(const KRVString& path, bool model);
// The name stored for what the user typed: cut to 7 characters, spaces
// turned to '_' ("Big Ben Tower" gives "Big_Ben").
KRVString clean_name(const KRVString& typed);
// True, with the drawing's new name in renamed, when drawing belongs to
// level old_level ("A 1" with A gives "B 1" for B; "AB 3" is not A's).
bool rename_drawing(const KRVString& drawing, const KRVString& old_level,
                    const KRVString& new_level, KRVString& renamed);
// Orders drawing names as people read them: runs of digits by value ("A 9"
// before "A 10" before "A 11"), letters without regard to case ("a 10"
// equals "A 10", compared as upper case), a number after any other
// character ("A x" before "A 1"). Negative, zero or positive like strcmp.
int compare_drawing_names(const KRVString& a, const KRVString& b);
// Two drawings of a level never share a name. For new drawings named
// "<level_name> <name>" by names, in a level whose drawings are named
// level_names ("A 1", ...): why they cannot all be given, naming the first
// that is a name of the level already or that names gives twice; empty
// when each is new.
KRVString repeated_name_refusal(const KRVStringArray& level_names, const KRVString& level_name,
                                const std::vector<KRVString>& names);
// The alert of Scan Scenes for a level still holding unscanned drawings.
KRVString unscanned_message(int unscanned, const KRVString& level_name, const KRVString& level_path,
                            int levels_left);

}  // namespace FVNames
