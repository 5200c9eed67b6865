#pragma once
// SceneGraphPrinter: prints a scene-graph window's graph on as many pages
// as its GraphPrintLayout needs, each with its header band and corner
// marks, through the program's printing service (KRVPrintHelper_PBC).
//
// print_graph with a file name writes a PDF there; with an empty one it
// prints on the printer the print dialog chose. When the output cannot be
// written the user is told once, a partly written file is removed, and the
// answer is false. The canvas's frame, view and zoom are as they were
// afterwards, whatever happened.

#include "platform/krvlib/KRVString.h"

class SceneGraphWindow;

class SceneGraphPrinter {
  public:
    static bool print_graph(SceneGraphWindow* window, const KRVString& file_name);
    // The print dialog, then print_graph on the printer, or into the PDF
    // file of the dialog's print-to-file choice; a cancelled dialog prints
    // nothing and answers false.
    static bool print_command(SceneGraphWindow* window);
};
