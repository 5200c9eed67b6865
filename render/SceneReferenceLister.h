#pragma once
// SceneReferenceLister: lists the files a scene folder refers to, for
// corvane's list_refs command.
//
// The scene's own references are the files its exposure sheet names (image
// sequences and the like) and those of its key-value part (its asset lists:
// levels, images, sounds, ...). With direct_only, only those are listed;
// otherwise every file the referenced documents refer to is listed too, and
// so on, each file once, in the order first met.

#include <string>
#include <vector>

#include "platform/krvlib/KRVString.h"

class KRVOStream;

class SceneReferenceLister {
  public:
    // The local paths of the referenced files. False, with the reason in
    // *error, when scene_path holds no scene that loads.
    static bool list(const KRVString& scene_path, bool direct_only, std::vector<KRVString>* files,
                     KRVString* error);
};
