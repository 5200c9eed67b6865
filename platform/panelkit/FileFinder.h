#pragma once
// FileFinder: the file finder of the windowed programs. It asks the user for
// a file a document names but that is missing, through the file-open panel
// of the user-interface services (the base finder's way), so the question
// is scriptable like every other panel.

#include "platform/krvlib/BaseFileFinder.h"

class FileFinder : public BaseFileFinder {
  public:
    FileFinder() = default;
    ~FileFinder() override;
};
