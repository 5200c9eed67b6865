/*
 * Exports numeric tracks as text with one row per frame, and imports such text as undoable key
 * changes. Saving gathers the selected tracks, writes a block for each into a temporary file and
 * renames that over the target. Loading reads the file whole and walks its lines: a keyword line
 * picks the track, then read_motion_block consumes the data rows below it and leaves the first
 * other line to its caller. Values pass through to_file on the way out and to_stored on the way
 * in, so the two must stay inverses. The edits of one import are closed as one undo step at its
 * end.
 */
#include "xsheet/ui/MotionData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/Vector.h"
#include "platform/panelkit/FileOpenPanel.h"
#include "platform/panelkit/FileSavePanel.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/ColumnSelectionList.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/InsertKeyCellEvt.h"
#include "xsheet/ui/MotionLineSource.h"
#include "xsheet/ui/XSUIFactory.h"
#include "xsheet/ui/columns/NumericValueChangeEvt.h"

namespace motion_data {

// The writer puts out the first two keywords; the third is only recognised on import. None is the
// beginning of another, so the order in which starts_with tests them does not matter.
const KRVString column_keyword("Column:");
const KRVString sub_column_keyword("Sub Column:");
const KRVString unnamed_keyword("Un-named Data:");

}  // namespace motion_data

namespace {

using motion_data::column_keyword;
using motion_data::sub_column_keyword;
using motion_data::unnamed_keyword;

// Track types with a conversion of their own; other types take the default case of to_file and
// to_stored.
constexpr unsigned long angle_type = 12;
constexpr unsigned long scale_type = 11;
constexpr unsigned long width_type = 13;

// A motion file is read whole; anything this big is no motion file.
constexpr std::streamoff max_file_size = 64L * 1024 * 1024;

// In the default case a stored 60 is written as 60 * 100 / 60 + 5000 = 5100, and a stored 0 as
// 5000. A width of 120 is written as 2, and an angle only changes sign.
double to_file(unsigned long type, double stored) {
    switch (type) {
        case angle_type:
            return -stored;
        case scale_type:
            return stored;
        case width_type:
            return stored / 60.0;
        default:
            return stored * 100.0 / 60.0 + 5000.0;
    }
}

// Undoes to_file case by case: 5100 in the default case gives (5100 - 5000) * 60 / 100 = 60. The
// sums are done in double and narrowed to float last.
float to_stored(unsigned long type, float file) {
    switch (type) {
        case angle_type:
            return -file;
        case scale_type:
            return file;
        case width_type:
            return static_cast<float>(static_cast<double>(file) * 60.0);
        default:
            return static_cast<float>((static_cast<double>(file) - 5000.0) * 60.0 / 100.0);
    }
}

// Gives an empty string for a null sub or a missing header, so callers can use the result without
// a test.
KRVString header_of(const SubColumn* sub) {
    const KRVString* text = sub ? sub->inq_header_text() : nullptr;
    return text ? *text : KRVString();
}

// The column directly inside the sheet that holds sub (sub itself when it
// lies directly in the sheet).
SubColumn* top_level(SubColumn* sub) {
    SubColumn* level = sub;
    // The sheet counts as a column too, so the climb has to stop one level below it. sub must not
    // be null.
    while (level->inq_column() && !dynamic_cast<XSheet*>(level->inq_column())) {
        level = level->inq_column();
    }
    return level;
}

void alert(const std::string& message) {
    ui_run_alert_panel(message.c_str());
}

bool starts_with(const std::string& line, const KRVString& keyword) {
    // A line shorter than the keyword compares unequal, so no length test is needed.
    return line.compare(0, keyword.str().size(), keyword.str()) == 0;
}

// Call only after starts_with has matched: substr throws when the line is shorter than the
// keyword. Stripping removes the space and tab that the writer puts after the keyword.
KRVString name_after(const std::string& line, const KRVString& keyword) {
    KRVString name(line.substr(keyword.str().size()));
    return name.strip_whitespace();
}

// The model objects selected in the sheet's window, in selection order.
std::vector<SubColumn*> selected_items(XSheet* sheet) {
    std::vector<SubColumn*> out;
    auto* display = dynamic_cast<DisplayXSheet*>(sheet->inq_display_graphic());
    // A sheet without a window has no selection and gives an empty result.
    ColumnSelectionList* list = display ? display->inq_column_selection_list() : nullptr;
    if (!list) {
        return out;
    }
    for (KRVObject* o : list->inq_list()) {
        // The selection may hold model objects or their display objects; both are reduced to the
        // model object, and other entries are dropped.
        if (auto* sub = dynamic_cast<SubColumn*>(o)) {
            out.push_back(sub);
        } else if (auto* shown = dynamic_cast<DisplaySubColumn*>(o);
                   shown && shown->inq_sub_column()) {
            out.push_back(shown->inq_sub_column());
        }
    }
    return out;
}

// The tracks an export writes, each once: each selected suitable item; for
// a selected column, its suitable tracks and those of the columns directly
// inside it.
std::vector<SubColumn*> export_list(XSheet* sheet) {
    std::vector<SubColumn*> found;
    for (SubColumn* item : selected_items(sheet)) {
        if (is_motion_data_column(item)) {
            found.push_back(item);
            continue;
        }
        auto* column = dynamic_cast<Column*>(item);
        if (!column) {
            continue;
        }
        for (KRVObject* o : *column->inq_sub_column_list()) {
            auto* sub = static_cast<SubColumn*>(o);
            if (is_motion_data_column(sub)) {
                found.push_back(sub);
            } else if (auto* inner = dynamic_cast<Column*>(sub)) {
                // The search ends at this depth: a track in a column inside this inner one is not
                // exported.
                for (KRVObject* p : *inner->inq_sub_column_list()) {
                    if (is_motion_data_column(static_cast<SubColumn*>(p))) {
                        found.push_back(static_cast<SubColumn*>(p));
                    }
                }
            }
        }
    }
    std::vector<SubColumn*> out;
    // A track selected together with its column is found twice. The first find keeps its place, so
    // blocks are written in the order found.
    for (SubColumn* sub : found) {
        if (std::find(out.begin(), out.end(), sub) == out.end()) {
            out.push_back(sub);
        }
    }
    return out;
}

// A whole token as a number.
bool read_int(const std::string& token, long& value) {
    // strtol sets errno on overflow but does not clear it, hence the reset. "12" passes; "12x" and
    // "12.5" fail because text remains at end. value is written only on success.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(token.c_str(), &end, 10);
    if (end == token.c_str() || *end != '\0' || errno == ERANGE) {
        return false;
    }
    value = v;
    return true;
}

bool read_float(const std::string& token, float& value) {
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(token.c_str(), &end);
    // strtof also accepts "inf" and "nan", which isfinite refuses so that neither reaches a key.
    if (end == token.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) {
        return false;
    }
    value = v;
    return true;
}

// A data line: a frame and n values (any text after them is ignored).
bool read_data_line(const std::string& line, int n, long& frame, float values[4]) {
    // values has room for four numbers, so a track of any other order cannot be read.
    if (n < 1 || n > 4) {
        return false;
    }
    std::vector<std::string> tokens;
    size_t pos = 0;
    // Stops after the frame and n values: with n = 2, a row of 5, 5100 and 5000 gives three
    // tokens, and its closing tab is not looked at. A row that runs out early, or a blank line,
    // fails.
    while (static_cast<int>(tokens.size()) < n + 1) {
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) {
            return false;
        }
        const size_t end = line.find_first_of(" \t", pos);
        tokens.push_back(
            line.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end == std::string::npos ? line.size() : end;
    }
    // A keyword line fails here at the latest, since its first token is no number; that is how the
    // end of a block is noticed. After a failure, frame and values may be partly overwritten.
    if (!read_int(tokens[0], frame)) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!read_float(tokens[i + 1], values[i])) {
            return false;
        }
    }
    return true;
}

// The key of track at frame, made (an undoable insert in the open step)
// when there is none; null when the track refuses one there.
KeyCell* key_for_frame(NumericSubColumn* track, DisplaySubColumn* display, XSheet* sheet,
                       int frame) {
    auto* before = static_cast<KeyCell*>(track->inq_key_cell_list()->find_cell_at_or_before(frame));
    // A key already at the frame is reused, so importing over existing keys records value changes
    // but no insert.
    if (before && before->inq_number() == frame) {
        return before;
    }
    if (!track->can_make_key(frame)) {
        return nullptr;
    }
    auto* evt = new InsertKeyCellEvt(display, before);
    KeyCell* key = track->make_key(frame);
    if (!key) {
        // The event has not been handed to the sheet yet, so it must be deleted here.
        delete evt;
        return nullptr;
    }
    evt->set_new_key(key);
    // The display cell is needed at once: read_motion_block changes the values through it and
    // stops when the key has none.
    display->add_cell(XSUIFactory::create_cell(key->class_name(), key, nullptr, key->inq_number()));
    if (BaseDisplayCell* shown = key->inq_display_cell()) {
        shown->set_bounds();
    }
    sheet->add_change_event(evt);
    if (KeyCell* previous = key->inq_prev_key()) {
        // The key before the new one now has a different neighbour, so its cell's bounds are
        // worked out again as well.
        if (BaseDisplayCell* shown = previous->inq_display_cell()) {
            shown->set_bounds();
        }
    }
    return key;
}

// A found of 1 means that match can be used, a negative one that the name is ambiguous, and
// anything else that it is unknown. After an alert the data rows stay in lines, and
// import_motion_text passes over them because they begin with no keyword.
void read_named_block(MotionLineSource& lines, int found, SubColumn* match, const KRVString& name) {
    if (found == 1) {
        read_motion_block(lines, match);
    } else if (found < 0) {
        alert("Found more than one column labelled " + name.str() + " - skipping associated data.");
    } else {
        alert("Could not find the column labelled " + name.str() + " - skipping associated data.");
    }
}

// Writes blocks into a new file beside path and puts it in path's place;
// false (path untouched) when any step fails.
bool write_motion_file(const KRVString& path, const std::vector<SubColumn*>& tracks) {
    // The temporary file lies in the target's directory because rename cannot cross file systems.
    // mkstemp replaces the X's in temp itself, so the later unlink and rename use the real name.
    std::string temp = path.str() + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    // The mask can only be read by setting it, so it is set to 0 and put straight back. mkstemp
    // makes the file with mode 0600; with a mask of 022, fchmod widens that to 0644, as for a
    // normally created file.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    FILE* file = fdopen(fd, "w");
    if (!file) {
        // Without a FILE the descriptor must be closed directly; once fdopen has succeeded, fclose
        // does it.
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    bool ok = true;
    for (SubColumn* track : tracks) {
        // The call stands left of && so that it runs even after an earlier block failed; ok still
        // keeps that failure.
        ok = write_motion_block(track, file) && ok;
    }
    // Buffered writes may fail only when flushed or closed, on a full disk for example, so both
    // results count before the rename. fclose runs in either case.
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool is_motion_data_column(SubColumn* sub) {
    if (!sub) {
        return false;
    }
    switch (sub->inq_type()) {
        case 3:
        case 8:
        case 11:
        case 12:
        case 13:
        case 21:
        case 22:
            // The type number alone is not enough: read_motion_block uses a static_cast to
            // NumericSubColumn on the strength of this test.
            return dynamic_cast<NumericSubColumn*>(sub) != nullptr;
        default:
            return false;
    }
}

// A block is two keyword lines, a row for each frame from 1 to the scene length, and a blank line,
// which ends the rows on import. For an order 2 track of a default type holding 60 and 0 at frame
// 3, the row is 3, 5100.000000 and 5000.000000, each followed by a tab. The first failed write
// stops the rows.
bool write_motion_block(SubColumn* sub, FILE* file) {
    auto* track = dynamic_cast<NumericSubColumn*>(sub);
    if (!track || !file) {
        return false;
    }
    const unsigned long type = track->inq_type();
    bool ok = std::fprintf(file, "%s \t%s\n", column_keyword.c_str(),
                           header_of(top_level(track)).c_str()) >= 0;
    ok = std::fprintf(file, "%s \t%s\n", sub_column_keyword.c_str(), header_of(track).c_str()) >=
             0 &&
         ok;
    const int length = track->inq_scene_length();
    const int n = track->inq_order();
    for (int frame = 1; frame <= length && ok; ++frame) {
        const Vector values = track->inq_value(frame);
        ok = std::fprintf(file, "%d\t", frame) >= 0;
        for (int e = 0; e < n && ok; ++e) {
            ok = std::fprintf(file, "%f\t", to_file(type, values.inq_element(e))) >= 0;
        }
        ok = ok && std::fputc('\n', file) != EOF;
    }
    return ok && std::fputc('\n', file) != EOF;
}

void read_motion_block(MotionLineSource& lines, SubColumn* sub) {
    const std::string header = header_of(sub).str();
    if (!is_motion_data_column(sub)) {
        alert("The column labelled " + header +
              " is not of the correct type - skipping associated data.");
        return;
    }
    auto* track = static_cast<NumericSubColumn*>(sub);
    if (track->is_path_column()) {
        alert("The column labelled " + header +
              " is in path mode so data cannot be loaded - skipping data for this column.");
        return;
    }
    DisplaySubColumn* display = track->inq_display_graphic();
    XSheet* sheet = track->inq_xsheet();
    if (!display || !sheet) {
        return;
    }
    const int n = track->inq_order();
    const unsigned long type = track->inq_type();
    display->set_needs_update();
    std::string line;
    bool too_long = false;
    long frame = 0;
    float values[4] = {};
    // peek leaves the line in place and next consumes it only once it has parsed, so the line that
    // ends the block, perhaps the next keyword, is still there for import_motion_text.
    while (lines.peek(line, too_long) && !too_long && read_data_line(line, n, frame, values)) {
        lines.next();
        // The range is tested while frame is still a long, so narrowing to int cannot turn a huge
        // number into a valid frame. Frame 0, or one past the scene's end, gives no key.
        KeyCell* key = frame >= 1 && frame <= track->inq_scene_length()
                           ? key_for_frame(track, display, sheet, static_cast<int>(frame))
                           : nullptr;
        auto* shown = key ? dynamic_cast<DisplayKeyCell*>(key->inq_display_cell()) : nullptr;
        auto* data = key ? dynamic_cast<BaseNumericCellData*>(key->inq_data()) : nullptr;
        // The first row without a usable key ends the block. Rows already applied stay, and the
        // caller passes over the remaining ones.
        if (!shown || !data) {
            alert("The column labelled " + header +
                  " cannot hold some of the imported data - skipping excess data.");
            break;
        }
        for (int e = 0; e < n; ++e) {
            auto* evt = new NumericValueChangeEvt(shown, data->inq_element(e),
                                                  to_stored(type, values[e]), e);
            // The value event is toggled to apply the new value and then recorded. The insert
            // event in key_for_frame is recorded without a toggle, because the key already exists
            // by then.
            evt->toggle();
            sheet->add_change_event(evt);
        }
    }
    display->set_needs_update();
}

void import_motion_text(XSheet* sheet, const std::string& text) {
    if (!sheet) {
        return;
    }
    MotionLineSource lines(text);
    std::string line;
    bool too_long = false;
    while (lines.peek(line, too_long)) {
        // Consumed before any test, so each pass moves on; lines without a keyword, such as the
        // rows of a skipped block, fall through.
        lines.next();
        if (too_long) {
            continue;
        }
        if (starts_with(line, unnamed_keyword)) {
            std::vector<SubColumn*> suitable;
            for (SubColumn* item : selected_items(sheet)) {
                if (is_motion_data_column(item)) {
                    suitable.push_back(item);
                }
            }
            // Selected columns are not opened as they are on export: exactly one suitable track
            // must itself be selected, otherwise the target would be ambiguous.
            if (suitable.size() == 1) {
                read_motion_block(lines, suitable.front());
            } else {
                alert("Could not load un-named data block - select a single numeric sub column.");
            }
        } else if (starts_with(line, sub_column_keyword)) {
            const KRVString name = name_after(line, sub_column_keyword);
            SubColumn* match = nullptr;
            const int found = sheet->search_for_sub_column_name(name, &match, true);
            read_named_block(lines, found, match, name);
        } else if (starts_with(line, column_keyword)) {
            const KRVString name = name_after(line, column_keyword);
            SubColumn* match = nullptr;
            const int found = sheet->search_for_sub_column_name(name, &match, false);
            if (found != 1) {
                read_named_block(lines, found, match, name);
                continue;
            }
            auto* column = dynamic_cast<Column*>(match);
            // When match is not a Column, the next line stays unread, and the loop looks a "Sub
            // Column:" line up in the whole sheet. This suits a track lying directly in the sheet,
            // for which top_level gives the track itself and both lines carry the same name.
            if (!column || !lines.peek(line, too_long)) {
                continue;
            }
            lines.next();
            if (too_long || !starts_with(line, sub_column_keyword)) {
                continue;
            }
            const KRVString sub_name = name_after(line, sub_column_keyword);
            SubColumn* sub = nullptr;
            // Searches inside the matched column, so tracks of the same name in other columns do
            // not make it ambiguous.
            const int sub_found = column->search_for_sub_column_name(sub_name, &sub, true);
            read_named_block(lines, sub_found, sub, sub_name);
        }
    }
    sheet->end_change("import motion data");
}

void save_motion_data(XSheet* sheet) {
    if (!sheet) {
        return;
    }
    const std::vector<SubColumn*> tracks = export_list(sheet);
    if (tracks.empty()) {
        alert("No suitable columns are selected!");
        return;
    }
    FileSavePanel panel("Save Motion Data", "motion");
    if (!panel.run_modal()) {
        return;
    }
    const KRVString path = panel.inq_filename();
    if (!write_motion_file(path, tracks)) {
        alert("Could not write the motion data file " + path.str() + ".");
    }
}

void load_motion_data(XSheet* sheet) {
    if (!sheet) {
        return;
    }
    FileOpenPanel panel("Open Motion Data");
    panel.set_file_extension("motion");
    if (!panel.run_modal({"motion"})) {
        return;
    }
    // Binary mode keeps the length from tellg equal to the bytes that read delivers, which the
    // gcount test below relies on.
    std::ifstream in(panel.inq_filename().str(), std::ios::binary);
    if (!in) {
        return;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg gives -1 on failure, which the cast to size_t below would turn into an enormous
    // length, so a negative size must not get past here.
    if (size < 0 || size > max_file_size) {
        alert("The file " + panel.inq_filename().str() + " is too large to be motion data.");
        return;
    }
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), size);
    // A short read abandons the import before the sheet is touched, so a partial text is not
    // applied.
    if (in.gcount() != size) {
        return;
    }
    import_motion_text(sheet, text);
}
