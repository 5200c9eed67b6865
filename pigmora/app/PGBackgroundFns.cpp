/*
 * Installs, removes and locks the picture behind the painting canvas. Loading runs one way: the
 * file panel gives a path, the image is read at full size and scaled to the canvas, and the result
 * goes to the canvas inside a background object and to the palette windows as a plain pointer. The
 * commands keep no state of their own: what is installed is asked of the current canvas each time,
 * so a change of canvas needs no bookkeeping here.
 */
#include "pigmora/app/PGBackgroundFns.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "pigmora/app/PaletteFns.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "zteditdrawui/tools/DisplayBackground.h"
#include "zteditdrawui/tools/DisplayBackgroundPixmap.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"

namespace {

DisplayBackground* installed_background() {
    ZtDrawCanvas* canvas = ZtDrawCanvas::inq_curr_canvas();
    // The installed flag is asked before the background itself, so a canvas without an installed
    // picture gives null here.
    if (canvas == nullptr || !canvas->inq_non_place_paint_background_installed()) {
        return nullptr;
    }
    return dynamic_cast<DisplayBackground*>(canvas->inq_background());
}

const char* const k_load_error =
    "There was an error loading the selected image. Please contact your systems administrator.";

// The image at path as an 8-bit pixmap; null after telling the user why.
std::unique_ptr<KRVPixmap> read_background(const std::string& path) {
    ImageFileInfo info;
    std::string message;
    if (!ImageFileAccess::open_image(path, info, message)) {
        run_alert_panel(k_load_error);
        return nullptr;
    }
    if (info.file_bits_per_sample != 8) {
        run_alert_panel(
            "The selected image does not have 8 bits per sample, and so could not be loaded.");
        return nullptr;
    }
    // Indexed by samples per pixel less one: 3 samples pick entry 2, RGB8. The range check below
    // must stay ahead of the lookup, since 0 or 5 samples would index outside the table.
    static const PixType types[] = {kPixTypeGrey8, kPixTypeGreyAlpha8, kPixTypeRGB8, kPixTypeRGBA8};
    if (info.width <= 0 || info.height <= 0 || info.samples_per_pixel < 1 ||
        info.samples_per_pixel > 4) {
        run_alert_panel(k_load_error);
        return nullptr;
    }
    auto pixmap =
        std::make_unique<KRVPixmap>(info.width, info.height, types[info.samples_per_pixel - 1]);
    if (!pixmap->inq_is_valid() ||
        !ImageFileAccess::read_pixels(
            path, 0, 0, 0, info.width, info.height, info.samples_per_pixel, 8, pixmap->inq_data(),
            static_cast<std::size_t>(pixmap->inq_bytes_per_row()), message)) {
        run_alert_panel(k_load_error);
        return nullptr;
    }
    // The second argument is the ratio of the vertical to the horizontal resolution: 300 by 150
    // dpi gives 0.5. A file that gives no vertical value counts as having square pixels.
    if (info.dpi_x > 0) {
        pixmap->set_dpi(info.dpi_x, info.dpi_y > 0 ? info.dpi_y / info.dpi_x : 1.0);
    }
    return pixmap;
}

// A side of the canvas's screen area as whole pixels: a part pixel counts
// as one more, a negative side gives no pixels.
int whole_pixels(double side) {
    // Written as a negated comparison so that NaN, which fails every comparison, also gives 0.
    // Infinity is turned away as well, because converting it to int is undefined.
    if (!(side > 0) || !std::isfinite(side)) {
        return 0;
    }
    return static_cast<int>(std::ceil(side));
}

}  // namespace

bool load_background_image(bool* locked) {
    if (locked != nullptr) {
        *locked = false;
    }
    ZtDrawCanvas* canvas = ZtDrawCanvas::inq_curr_canvas();
    KRVUIServices* ui = KRVUIServices::inq_ui_services();
    if (canvas == nullptr || ui == nullptr) {
        return false;
    }
    KRVUIServices::FilePanel panel;
    panel.title = "Load Background";
    for (const KRVString& extension : ImageFileAccess::readable_extensions()) {
        panel.extensions.push_back(extension);
    }
    std::vector<KRVString> chosen;
    if (!ui->run_file_open_panel(panel, chosen) || chosen.empty()) {
        return false;
    }
    std::unique_ptr<KRVPixmap> image_pixels = read_background(chosen.front().c_str());
    if (!image_pixels) {
        return false;
    }
    // The frame has to be read before the pixmap is released below, which leaves image_pixels
    // null.
    KRVRectangle area = image_pixels->get_frame();
    // The picture is kept at the size of the canvas on screen, not the
    // file's, whatever the file's size.
    const KRVRectangle screen = canvas->inq_s_area();
    TiledMipMap whole(image_pixels.release(), true);
    std::unique_ptr<KRVPixmap> pixmap(whole.get_allocated_pixmap(
        whole_pixels(screen.inq_width()), whole_pixels(screen.inq_height())));
    if (!pixmap) {
        return false;
    }
    if (const DisplayDraw* shown = canvas->inq_displaydraw()) {
        const BoundingBox bounds = shown->inq_bounds();
        if (!bounds.is_empty()) {
            area = bounds.inq_rectangle();
        }
    }
    // The plain pointer is taken before the move empties pixmap; the palette windows are given
    // this same image.
    KRVPixmap* image = pixmap.get();
    canvas->set_non_place_paint_background(new DisplayBackgroundPixmap(std::move(pixmap), area));
    PaletteFns::set_background(image);
    return true;
}

bool unload_background_image(bool* locked) {
    if (locked != nullptr) {
        *locked = false;
    }
    ZtDrawCanvas* canvas = ZtDrawCanvas::inq_curr_canvas();
    // Noted before the removal, since afterwards the canvas could no longer tell whether there was
    // a picture.
    const bool had = canvas != nullptr && canvas->inq_non_place_paint_background_installed();
    // The palette windows give up the picture before the canvas drops the background that holds
    // it.
    PaletteFns::set_background(nullptr);
    if (canvas != nullptr) {
        canvas->set_non_place_paint_background(nullptr);
    }
    return had;
}

bool toggle_background_lock(bool* locked) {
    DisplayBackground* background = installed_background();
    if (background == nullptr) {
        return false;
    }
    background->set_locked_to_window(!background->inq_locked_to_window());
    // Read back from the background rather than worked out, so the caller gets the state it really
    // holds.
    if (locked != nullptr) {
        *locked = background->inq_locked_to_window();
    }
    return true;
}
