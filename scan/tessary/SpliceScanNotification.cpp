/*
 * Takes an image from a service, checks it against the splice window and passes its pixels on. The
 * order matters: the pixmap, resolution and origin have to be saved before the AlignedImage that
 * carries them is deleted.
 */
#include "scan/tessary/SpliceScanNotification.h"

#include "platform/naming/ImageCreationService.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "scan/tessary/SpliceWindow_PBC.h"
#include "scan/tessary/TessaryApp_PBC.h"

SpliceScanNotification::SpliceScanNotification() = default;

SpliceScanNotification::~SpliceScanNotification() = default;

bool SpliceScanNotification::image_created(AlignedImage** image, ImageCreationService* service) {
    SpliceWindow_PBC* window = TessaryApp_PBC::inq_splice_window();
    if (window == nullptr || image == nullptr || *image == nullptr) {
        return false;
    }
    AlignedImage* aligned = *image;
    if (!window->check_resolution(aligned->inq_dpi())) {
        delete aligned;
        *image = nullptr;
        return true;
    }
    aligned->do_gross_rotation();
    KRVPixmap* pixmap = aligned->inq_image();
    // Giving up ownership and clearing the pointer keep the pixmap alive when the AlignedImage is
    // deleted below.
    aligned->set_owns_image(false);
    aligned->set_image(nullptr, true);
    const double dpi = aligned->inq_dpi();
    const Vector2 origin = aligned->inq_fc_origin();
    delete aligned;
    *image = nullptr;
    if (pixmap == nullptr) {
        return true;
    }
    pixmap->set_origin(origin);
    pixmap->set_dpi(dpi, 1.0);
    const KRVString profile = service != nullptr ? service->inq_color_profile_path() : KRVString();
    const bool more = window->image_arrived(pixmap, profile);
    if (GraphicCanvas_PBC* canvas = window->get_canvas()) {
        canvas->cmd_clearzoom();
        // set_spliced does not redraw by itself, so need_redraw follows it.
        window->set_spliced(false);
        canvas->need_redraw();
    }
    return more;
}
