#pragma once
// CNodeImageDLLInitialiser: registers the node types that work on image
// data (type 100, "BG/OL"): the output node, the raster image node, the
// colour card (and the plain record of its base), the three hidden camera
// moves, and then the thirteen generic image operations that pair the
// affine node types with image data. Start-up constructs one after the node
// categories and the affine family, and keeps it to the end of the run.
//
// Each class answers, from then on, the class record registered under its
// name: the new descriptor, or one registered earlier under the same name,
// which is kept. Destroying the initialiser unregisters nothing.
//
// It also holds the process-wide image-import delegate. Constructing an
// initialiser clears it; the program installs its delegate afterwards.

#include "platform/krvlib/DLLInitialiser.h"

class ClassManager;
class CNodeRasterImageLoadDelegate;

class CNodeImageDLLInitialiser : public DLLInitialiser {
  public:
    // Clears the delegate and registers the types with the main registry.
    CNodeImageDLLInitialiser();
    // The same with manager.
    explicit CNodeImageDLLInitialiser(ClassManager* manager);
    // Copies register nothing again.
    CNodeImageDLLInitialiser(const CNodeImageDLLInitialiser&) = default;
    CNodeImageDLLInitialiser& operator=(const CNodeImageDLLInitialiser&) = default;
    ~CNodeImageDLLInitialiser() override;

    static void set_delegate(CNodeRasterImageLoadDelegate* delegate) { m_delegate = delegate; }
    // The installed delegate; null when none is.
    static CNodeRasterImageLoadDelegate* inq_ui_delegate() { return m_delegate; }

    // The image-import delegate; not owned.
    static inline CNodeRasterImageLoadDelegate* m_delegate = nullptr;

  private:
    void init();
    void init_generic();
};
