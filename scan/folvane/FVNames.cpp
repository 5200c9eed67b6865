/*
 * Plain string functions over drawing names of the form "<level name> <name>": making and tidying
 * level and model names, moving a drawing to a renamed level, ordering drawings and refusing
 * repeats. They share no state and can be called in any order. rename_drawing and
 * repeated_name_refusal each build the single-space separator themselves, so a change to it has to
 * be made in both.
 */
#include "scan/folvane/FVNames.h"

#include <cctype>
#include <cstddef>
#include <set>
#include <string>

namespace FVNames {

namespace {

// The folder part and the extension removed: "/p/walk.lvl" gives "walk".
std::string base_name(const std::string& path) {
    // The folder goes first, so a dot in a folder name is not taken for the extension: "/p.x/walk"
    // gives "walk".
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // A leading dot is no extension: ".lvl" stays whole instead of becoming empty, and "a.b.lvl"
    // loses only its last part.
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

}  // namespace

KRVString propose_name(const KRVString& path, bool model) {
    std::string name = base_name(path.str());
    name = name.substr(0, model ? k_max_name_length : 1);
    // A path ending in '/' leaves nothing to capitalise and gives an empty name.
    if (!name.empty()) {
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    }
    return KRVString(name);
}

KRVString clean_name(const KRVString& typed) {
    std::string name = typed.str().substr(0, k_max_name_length);
    for (char& c : name) {
        if (c == ' ') {
            c = '_';
        }
    }
    return KRVString(name);
}

bool rename_drawing(const KRVString& drawing, const KRVString& old_level,
                    const KRVString& new_level, KRVString& renamed) {
    const std::string prefix = old_level.str() + " ";
    const std::string& name = drawing.str();
    // A name shorter than the prefix simply compares unequal. renamed is left untouched on false,
    // so callers must test the result before using it.
    if (name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    renamed = KRVString(new_level.str() + " " + name.substr(prefix.size()));
    return true;
}

// Walks both names with separate indexes, because equal numbers may differ in length: after "07"
// and "7" the positions no longer match. The first difference decides. Zero therefore means equal
// in order, not identical text.
int compare_drawing_names(const KRVString& a, const KRVString& b) {
    const std::string& x = a.str();
    const std::string& y = b.str();
    std::size_t i = 0;
    std::size_t j = 0;
    auto is_digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    while (i < x.size() && j < y.size()) {
        if (is_digit(x[i]) && is_digit(y[j])) {
            // Compare the runs by value: skip leading zeros, then the longer
            // run is larger, then digit by digit.
            std::size_t si = i;
            std::size_t sj = j;
            // A run of zeros alone becomes empty here, so "0" equals "00" and sorts before "1",
            // whose run has length 1.
            while (si < x.size() && x[si] == '0') {
                ++si;
            }
            while (sj < y.size() && y[sj] == '0') {
                ++sj;
            }
            std::size_t ei = si;
            std::size_t ej = sj;
            while (ei < x.size() && is_digit(x[ei])) {
                ++ei;
            }
            while (ej < y.size() && is_digit(y[ej])) {
                ++ej;
            }
            // "A 10" against "A 9" has runs of 2 and 1 digits, giving 1. Numbers are never
            // converted, so a run of any length cannot overflow.
            if (ei - si != ej - sj) {
                return ei - si < ej - sj ? -1 : 1;
            }
            for (std::size_t k = 0; k < ei - si; ++k) {
                if (x[si + k] != y[sj + k]) {
                    return x[si + k] < y[sj + k] ? -1 : 1;
                }
            }
            i = ei;
            j = ej;
            continue;
        }
        // A number comes after any other character.
        if (is_digit(x[i]) != is_digit(y[j])) {
            return is_digit(x[i]) ? 1 : -1;
        }
        const int cx = std::toupper(static_cast<unsigned char>(x[i]));
        const int cy = std::toupper(static_cast<unsigned char>(y[j]));
        if (cx != cy) {
            return cx < cy ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // One name has run out with all before it equal, so the shorter comes first: "A 1" before "A
    // 1b".
    if (i < x.size()) {
        return 1;
    }
    return j < y.size() ? -1 : 0;
}

KRVString repeated_name_refusal(const KRVStringArray& level_names, const KRVString& level_name,
                                const std::vector<KRVString>& names) {
    const char* const why = ": each drawing of a level needs a name of its own.";
    std::set<std::string> taken;
    for (int i = 0; i < level_names.count(); ++i) {
        taken.insert(level_names.inq_string(i).str());
    }
    std::set<std::string> given;
    for (const KRVString& name : names) {
        const std::string full = level_name.str() + " " + name.str();
        // The match is exact, unlike compare_drawing_names: "A x" and "A X" count as different
        // names. The level is checked before the repeats, so a name that is both is reported as
        // already in the level.
        if (taken.count(full) != 0) {
            return KRVString("Drawing '" + full + "' is already in the level" + why);
        }
        if (!given.insert(full).second) {
            return KRVString("The name '" + full + "' is given twice" + why);
        }
    }
    return KRVString();
}

KRVString unscanned_message(int unscanned, const KRVString& level_name, const KRVString& level_path,
                            int levels_left) {
    std::string text = "There ";
    // Only 1 takes the singular; 0 reads "are 0 unscanned drawings".
    text += unscanned == 1 ? "is " : "are ";
    text += std::to_string(unscanned) + " unscanned drawing" + (unscanned == 1 ? "" : "s");
    text += " in level '" + level_name.str() + "' (" + level_path.str() + ")\n\n(";
    text +=
        std::to_string(levels_left) + " more level" + (levels_left == 1 ? "" : "s") + " to check)";
    return KRVString(text);
}

}  // namespace FVNames
