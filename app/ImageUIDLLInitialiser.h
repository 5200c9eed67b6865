#pragma once
// ImageUIDLLInitialiser: installs Orvane's image-import delegate
// (ImageImportDelegate) for the image nodes at start-up. It is made after
// the image-node family's initialiser, whose construction clears the
// delegate. A delegate installed before is replaced, neither deleted nor
// told. The initialiser owns its delegate; when it goes, it uninstalls the
// delegate if that is still the installed one.

#include <memory>

#include "platform/krvlib/DLLInitialiser.h"

class ClassManager;
class ImageImportDelegate;

class ImageUIDLLInitialiser : public DLLInitialiser {
  public:
    // Installs the delegate; registers no class (main registry).
    ImageUIDLLInitialiser();
    // The same with manager.
    explicit ImageUIDLLInitialiser(ClassManager* manager);
    ImageUIDLLInitialiser(const ImageUIDLLInitialiser&) = delete;
    ImageUIDLLInitialiser& operator=(const ImageUIDLLInitialiser&) = delete;
    ~ImageUIDLLInitialiser() override;

    ImageImportDelegate* inq_delegate() const { return m_delegate.get(); }

  private:
    void install();

    std::unique_ptr<ImageImportDelegate> m_delegate;
};
