#pragma once
// FVDocumentReplacer: makes a new level or colour model folder at a path,
// replacing one already there without a moment in which neither exists.
//
// The new document is built in a hidden sibling folder first; then the old
// one is renamed aside, the new one renamed in, and the old one deleted.
// Only a folder of the same kind (".lvl" or ".crm" holding a "kvd") is ever
// replaced: anything else at the path is left alone and the call fails.

#include "platform/krvlib/KRVString.h"

class FVDocumentReplacer {
  public:
    // The alert shown when what stands at the path cannot be replaced.
    static KRVString delete_failed_message(bool model);

    // Makes the document at path with its "Name" set to name (a model also
    // with the store's default model files). True when it
    // stands there afterwards. False, with message for the user, when the
    // new document could not be written or what was at path could not be
    // replaced; whatever was at path is then untouched.
    static bool create(const KRVString& path, const KRVString& name, bool model,
                       KRVString& message);
};
