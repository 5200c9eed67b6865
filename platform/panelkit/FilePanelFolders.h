#pragma once
// FilePanelFolders: the folder a file panel starts in. Every kind of file
// (told by the extensions the panel offers) remembers the folder in which the
// user last opened or saved one through a panel, in the program's settings,
// so the next panel for that kind starts there, in this run and the next.
//
// Where a panel starts, first that exists wins:
// - the folder its caller names (beside the document being saved, say);
// - the folder remembered for its kind;
// - the folder in which any panel of the program last chose;
// - the current folder; when that is a level, model or scene folder, or
//   inside one (reading a scene moves the program into its folder), the
//   folder holding it, since no panel starts inside a document.
//
// The settings keys are "FilePanelFolder.<extensions>" (the extensions in
// lower case, sorted, separated by ","; "all" for a panel of any file) and
// "FilePanelFolder" for the last of any kind. A file chosen in a panel of
// several kinds counts for its own kind too: a level chosen in an Open
// panel of levels and models is where a panel of levels alone starts. A folder that cannot be
// stored (a line break in its name) is simply not remembered.

#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/KRVUIServices.h"

class FilePanelFolders {
  public:
    // The folder the panel starts in: an existing folder, as an absolute
    // path (empty only when not even the current folder can be read). When
    // it is the folder holding the document the program is inside, inside
    // (when given) is set to that document's name, else emptied: a panel
    // for such documents shows it chosen.
    static KRVString start_folder(const KRVUIServices::FilePanel& panel,
                                  KRVString* inside = nullptr);
    // The user chose path (a file, or a document folder) in the panel:
    // its folder is remembered for the panel's kind, for the kind of path
    // when the panel offers several, and for every kind.
    static void remember(const KRVUIServices::FilePanel& panel, const KRVString& path);
    // A document of the panel's kind at path (absolute) was opened or saved
    // without a panel (named on the command line, saved where it was): the
    // next panel for that kind starts in its folder. The folder of every
    // kind stays where a panel last chose. A relative path is not
    // remembered: the program may have moved since it was named.
    static void remember_kind(const KRVUIServices::FilePanel& panel, const KRVString& path);
    // The settings key of the kind of file the panel offers.
    static KRVString inq_key(const KRVUIServices::FilePanel& panel);
};
