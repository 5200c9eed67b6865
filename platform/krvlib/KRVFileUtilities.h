#pragma once
// KRVFileUtilities: paths of the parts of a document. A document of the suite
// is a folder, and each named part is a file in it.

#include "platform/krvlib/KRVString.h"

class KRVFileUtilities {
  public:
    // The path of the part called name of the document at path: the folder
    // path joined with name ("/s/a.lvl" and "1.drw" give "/s/a.lvl/1.drw").
    // An empty name gives the document's own path.
    static KRVString local_get_subfile(const KRVString& path, const KRVString& name);

    // Whether child lies under folder: both made weakly canonical (symbolic
    // links, "." and ".." resolved as far as the path exists), then compared
    // by whole path components, so "/x/model.crm2/3.drw" is not inside
    // "/x/model.crm" and a link inside folder pointing out of it is not
    // inside. A path is not inside itself; empty paths are inside nothing.
    static bool is_inside(const KRVString& child, const KRVString& folder);
};
