#pragma once
// ImageUIDLLInitialiser: installs the image nodes' image-load delegate of
// the user interface at start-up. Made after the image-node family, whose
// initialiser clears the delegate. The delegate is not built yet: nothing
// is installed, and the image nodes keep their own behaviour.

class ImageUIDLLInitialiser {
  public:
    ImageUIDLLInitialiser();
};
