/*
 * Edits a level's drawing list in place, treating the order of drawings and the order of names as
 * two separate sequences. A deletion first shifts names along the list and then takes drawings
 * out; a move carries the names with the drawings and then puts them back. Names are read from a
 * drawing's header without a lock but written only between lock and unlock.
 */
#include "scan/folvane/FVBrowserEdits.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/capturekit/ScannerSettings.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileUtilities.h"
#include "platform/krvlib/KRVStringArray.h"
#include "scan/folvane/FVNames.h"

namespace {

KRVString name_at(const DrawingList& list, int pos) {
    const Drawing* header = DrawingProvider::inq_header(list.inq_id(pos));
    return header != nullptr ? header->inq_name() : KRVString();
}

void set_name_at(DrawingList& list, int pos, const KRVString& name) {
    const int id = list.inq_id(pos);
    if (Drawing* d = DrawingProvider::lock(id)) {
        if (d->inq_name().str() != name.str()) {
            d->set_name(name);
        }
        DrawingProvider::unlock(id);
    }
}

}  // namespace

bool FVBrowserEdits::delete_drawings(const KRVFile& document, DrawingList& list, int start, int end,
                                     bool names_stay, const std::vector<KRVString>& keep,
                                     KRVString& message) {
    const int size = list.size();
    // end is clamped against the clamped start, so a reversed or outlying range becomes empty and
    // counts as success.
    start = std::clamp(start, 0, size);
    end = std::clamp(end, start, size);
    const int n = end - start;
    if (n == 0) {
        return true;
    }
    if (names_stay) {
        // Going from the last drawing down reads each name before it is overwritten. With names 1
        // to 5 and [1, 3) deleted, position 4 takes "3" and position 3 takes "2", so the three
        // drawings left are named 1, 2, 3.
        for (int pos = size - 1; pos >= end; --pos) {
            set_name_at(list, pos, name_at(list, pos - n));
        }
    }
    const KRVString folder = document.inq_local_path();
    bool all_erased = true;
    for (int i = 0; i < n; ++i) {
        // remove_at closes the gap, so the next drawing to delete is again at start.
        const int id = list.inq_id(start);
        Drawing* d = DrawingProvider::lock(id);
        if (d != nullptr && d->inq_file() != nullptr) {
            const KRVString path = d->inq_file()->inq_local_path();
            const KRVString universal = d->inq_file()->inq_universal_path();
            const bool kept = std::any_of(keep.begin(), keep.end(), [&](const KRVString& k) {
                return k.str() == universal.str();
            });
            // Only the level's own drawings go from the disk; a drawing
            // shared with another document is only unlisted.
            if (!kept && KRVFileUtilities::is_inside(path, folder)) {
                KRVString why;
                if (!d->erase(&why)) {
                    // The first failure's text is kept, and the loop still goes through the rest
                    // of the range.
                    if (all_erased) {
                        all_erased = false;
                        message = why;
                    }
                } else {
                    // The scanner settings kept beside the folder belong to
                    // the drawing and go with it (a link is removed, not
                    // followed).
                    std::error_code ec;
                    // With ec passed, a settings file that is absent or cannot be removed neither
                    // throws nor fails the deletion.
                    std::filesystem::remove(ScannerSettings::settings_path_for(path).str(), ec);
                }
            }
        }
        if (d != nullptr) {
            DrawingProvider::unlock(id);
        }
        list.remove_at(start);
        DrawingProvider::release_drawing_id(id);
    }
    return all_erased;
}

void FVBrowserEdits::name_drawings(DrawingList& list, int from, const KRVString& level,
                                   const KRVStringArray& names, int count) {
    // The shortest limit wins: count 5 from position 3 of a list of 6, with 4 names, names 3
    // drawings.
    for (int i = 0; i < count && from + i < list.size() && i < names.count(); ++i) {
        set_name_at(list, from + i, level + " " + names[i]);
    }
}

bool FVBrowserEdits::name_le(const KRVString& a, const KRVString& b) {
    return FVNames::compare_drawing_names(a, b) <= 0;
}

int FVBrowserEdits::move_to_name(DrawingList& list, int start, int end, const KRVString& name) {
    const int n = end - start;
    if (n <= 0 || start < 0 || end > list.size()) {
        return -1;
    }
    int a = DrawingListUtils::find_first_name_failing_test(&list, name, name_le, 0);
    int dest = 0;
    int new_start = 0;
    if (start < a) {
        // dest counts positions before the block is taken out, new_start after. Moving [0, 2) to
        // "4" among names 1 to 6 gives a = 4, dest = 5 and new_start = 3, the position named "4".
        dest = a - 1 + n;
        new_start = a - 1;
    } else {
        // a lies just past a drawing of that very name, so it steps back onto it: [4, 6) moved to
        // "2" finds a = 2 and starts at 1.
        if (a > 0 && FVNames::compare_drawing_names(name_at(list, a - 1), name) == 0) {
            a = a - 1;
        }
        dest = new_start = a;
    }
    // A block already in place answers its own start and leaves the list alone.
    if (new_start + n > list.size() || new_start == start) {
        return new_start == start ? start : -1;
    }
    if (!list.move(start, dest, n)) {
        return -1;
    }
    // The names went with the drawings; they go back to their positions.
    DrawingListUtils::move_names(&list, new_start, new_start < start ? start + n : start, n);
    return new_start;
}
