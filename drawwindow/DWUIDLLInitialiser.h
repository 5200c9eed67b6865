#pragma once
// DWUIDLLInitialiser: registers the drawing window's node-editor creators
// with DWUIFactory at start-up, then the library's class descriptors. The
// creators are registered once per process, in a fixed order, however many
// initialisers are made: CNodeTransform, CNodeShearTransform, CNodeScale,
// CNodeXScale, CNodeYScale, CNodeXYScale, CNodeEWTranslate,
// CNodeNSTranslate, CNodeRotate, CNodeCamera, CNodeTranslate.
//
// The creators of the transform, shear, camera and translate kinds make no
// editor yet: those nodes keep their default glyph.

#include "platform/krvlib/DLLInitialiser.h"

class ClassManager;

class DWUIDLLInitialiser : public DLLInitialiser {
  public:
    // Registers the creators, then static_link_setup.
    DWUIDLLInitialiser();
    // Registers the creators, then setup(manager).
    explicit DWUIDLLInitialiser(ClassManager* manager);
    ~DWUIDLLInitialiser() override;

    const char* class_name() const override { return "DWUIDLLInitialiser"; }

    // The class names in registration order (eleven).
    static const char* const* inq_editor_class_names(int* count);

  private:
    static void register_creators();
};
