#pragma once
// CNodeAffineDLLInitialiser: makes the thirteen affine node types known (the
// category "Position", one input and one output each, of whatever data type
// the connected input carries). Start-up constructs one after the node
// categories exist and before the image and null families, and keeps it to
// the end of the process.
//
// Each node class answers, from then on, the class record registered under
// its name: the new node type descriptor, or one registered earlier under
// the same name, which is kept. CNodeZTranslate is not registered.

#include "platform/krvlib/DLLInitialiser.h"

class ClassManager;

class CNodeAffineDLLInitialiser : public DLLInitialiser {
  public:
    // Registers the types with the main class registry.
    CNodeAffineDLLInitialiser();
    // Registers the types with manager.
    explicit CNodeAffineDLLInitialiser(ClassManager* manager);
    CNodeAffineDLLInitialiser(const CNodeAffineDLLInitialiser&) = default;
    CNodeAffineDLLInitialiser& operator=(const CNodeAffineDLLInitialiser&) = default;
    ~CNodeAffineDLLInitialiser() override;

  private:
    void init();
};
