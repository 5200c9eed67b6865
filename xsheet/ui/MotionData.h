#pragma once
// Motion data: the frame-by-frame values of numeric and colour tracks as a
// plain text file (extension "motion"), written from the tracks selected in
// an exposure-sheet window and read back into tracks matched by header text.
//
// A file holds blocks. Each block starts with a "Column:" line (the header
// of the top-level column holding the track, or of the track itself when it
// lies directly in the sheet) and a "Sub Column:" line (the track's header),
// or with "Un-named Data:" for the one selected suitable track. Then one line
// per frame: the frame, a tab, and each element value followed by a tab
// ("%d\t" then "%f\t" per element). A block ends with an empty line.
//
// Values are written in file units and read back into the sheet's:
//   angle (12)                  file = -stored
//   scale (11)                  file = stored
//   width (13)                  file = stored / 60
//   numeric, colour, T, X/Y     file = stored x 100 / 60 + 5000
// and pass through single precision on reading.
//
// Everything a file changes goes into one undo step "import motion data".
// Problems are reported with alerts and the import goes on with the next
// line: a block for a track that is missing, ambiguous, of the wrong type or
// in path mode is skipped; a block stops at the first line that is not a
// frame with every value, and at a frame outside the scene. Lines longer
// than 64 KiB and lines that are no data are never taken as data.

#include <cstdio>
#include <string>

#include "platform/krvlib/KRVString.h"

class MotionLineSource;
class SubColumn;
class XSheet;

namespace motion_data {

// The keywords that open a block's lines, compared case-sensitively at the
// start of a line.
extern const KRVString column_keyword;      // "Column:"
extern const KRVString sub_column_keyword;  // "Sub Column:"
extern const KRVString unnamed_keyword;     // "Un-named Data:"

}  // namespace motion_data

// True for a non-null track of a type motion data carries: numeric (3),
// colour (8), scale (11), angle (12), width (13), T (21) or X / Y (22).
bool is_motion_data_column(SubColumn* sub);

// Writes sub's block (see above) for frames 1 to its scene length. Answers
// false when the file reported a write error.
bool write_motion_block(SubColumn* sub, FILE* file);

// Reads data lines from lines into sub (a block's lines, after its
// keywords), each change going into sub's sheet's open undo step; see the
// file comment for what stops a block. Alerts for an unsuitable or path
// track, and for a frame outside the scene.
void read_motion_block(MotionLineSource& lines, SubColumn* sub);

// File > Save Motion Data: asks for a file ("Save Motion Data", extension
// "motion") and writes the blocks of the suitable tracks selected in the
// sheet's window. With none selected it says "No suitable columns are
// selected!" and touches no file. The file is written under a temporary
// name beside it and then renamed, so a failed export leaves an existing
// file as it was; a folder that cannot be written is reported with its
// path.
void save_motion_data(XSheet* sheet);

// File > Load Motion Data: asks for a "motion" file ("Open Motion Data") and
// reads it into the sheet as one undo step "import motion data". A cancelled
// panel or a file that cannot be read changes nothing.
void load_motion_data(XSheet* sheet);

// Reads a motion file's text into the sheet (the import without the panel);
// closes the step "import motion data".
void import_motion_text(XSheet* sheet, const std::string& text);
