#pragma once
// PGTiffExport: the File menu's TIFF exports of the current browser's
// drawings: one selected drawing to a file the user names, or every drawing
// of the document into a new ".seq" folder.
//
// Drawing names become file names safely: letters of every script stay;
// spaces, control characters and / \ : * ? " < > | become "_"; leading
// dots go, an empty result is
// "drawing", and names already used in the folder get "_2", "_3", ... No
// extension is added to the names inside a sequence. Every path written is
// checked to lie inside the chosen folder; nothing is ever written outside
// it.
//
// Failures are told through alerts: a folder that cannot be replaced or
// made, and "Could not write <path>." for a write that failed, which stops
// the export.

#include <set>
#include <string>

#include "platform/krvlib/KRVString.h"

class PGTiffExport {
  public:
    // The file name a drawing called name is written under (see above).
    static std::string safe_name(const std::string& name);
    // safe_name made unique against taken and the entries of folder (an
    // empty folder checks taken only); the answer is added to taken.
    static std::string unique_name(const std::string& name, const KRVString& folder,
                                   std::set<std::string>& taken);

    // Save Drawing as TIFF: the first selected drawing of the current
    // browser, to the file chosen in "Save as Tiff". False when there is
    // nothing to save, the user cancelled or the write failed (alert).
    static bool save_as_tiff();
    // Save Document as TIFFs: every drawing of the current browser into the
    // folder chosen in "Save as Tiffs" (extension "seq"), replacing an
    // existing one only when the user agrees. Progress reads "Saving <name>
    // (<percent>%)". False when nothing was saved, the user cancelled or
    // aborted, or a write failed.
    static bool save_as_tiffs();
    // What the end of Save Document as TIFFs tells the painter (in the
    // painting window's status bar): "Saved 6 drawings in bounce.seq", or
    // "Saved 2 of 6 drawings in bounce.seq" after a Stop or a failure.
    static KRVString saved_message(int saved, int count, const KRVString& folder);
};
