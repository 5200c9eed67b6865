/*
 * Both constructors make and install the delegate before they run their set-up step, and the
 * destructor undoes the installation.
 */
#include "app/ImageUIDLLInitialiser.h"

#include "app/ImageImportDelegate.h"
#include "compositor/imagenodes/CNodeImageDLLInitialiser.h"

ImageUIDLLInitialiser::ImageUIDLLInitialiser() {
    install();
    static_link_setup();
}

ImageUIDLLInitialiser::ImageUIDLLInitialiser(ClassManager* manager) {
    install();
    setup(manager);
}

ImageUIDLLInitialiser::~ImageUIDLLInitialiser() {
    // The image nodes must not be left with a deleted delegate.
    if (CNodeImageDLLInitialiser::inq_ui_delegate() == m_delegate.get()) {
        CNodeImageDLLInitialiser::set_delegate(nullptr);
    }
}

void ImageUIDLLInitialiser::install() {
    m_delegate = std::make_unique<ImageImportDelegate>();
    // Only a raw pointer is handed over, so m_delegate must keep the object alive while it is
    // installed.
    CNodeImageDLLInitialiser::set_delegate(m_delegate.get());
}
