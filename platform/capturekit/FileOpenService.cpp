/*
 * Lets the user choose image files in a panel and delivers each one to a notification as a placed
 * image. create_images settles the notification, parameters and window guard first, then runs the
 * panel and handles the chosen files in order. read_image does the work for a single file: header,
 * pixels, then resolution and origin. The name, path and profile of the current file are kept in
 * the service, which is passed to the notification with each result.
 */
#include "platform/capturekit/FileOpenService.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/krvlib/KRVUIServices.h"
#include "platform/naming/DisEnableGuard.h"
#include "platform/naming/ImageCreationNotification.h"
#include "platform/naming/ImageCreationParams.h"
#include "platform/naming/ServiceRegistry.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/ColTagFiles.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVImagePixmapHelperFunctions.h"

namespace {

// Resolution of a file that records none, when the request gives none
// either: rasterkit's, so that a file comes in at the size it shows
// elsewhere.
constexpr double k_default_dpi = 60.0;

KRVString name_of(const KRVString& path) {
    KRVString name = path.get_file();
    name.set_extension(KRVString());
    return name;
}

// The alert names the file once: the reader's message ("Could not read
// '<path>': <reason>") gives its reason after the path it names again.
KRVString unreadable(const KRVString& path, const std::string& message) {
    // A message without this exact beginning is kept whole; rfind from position 0 only tests
    // whether the text starts with it.
    const std::string named = "Could not read '" + path.str() + "': ";
    const std::string reason =
        message.rfind(named, 0) == 0 ? message.substr(named.size()) : message;
    return KRVString("The image file ") + path + " could not be read: " + KRVString(reason);
}

}  // namespace

FileOpenService::FileOpenService(ImageCreationNotification** notification,
                                 ImageCreationParams** params, bool multiple_images)
    : ImageCreationService(notification, params), m_multiple_images(multiple_images) {}

FileOpenService::FileOpenService(DisEnableCallBack** callback,
                                 ImageCreationNotification** notification,
                                 ImageCreationParams** params, bool multiple_images)
    : ImageCreationService(callback, notification, params), m_multiple_images(multiple_images) {}

FileOpenService::~FileOpenService() = default;

KRVString FileOpenService::inq_name() const {
    return KRVString(ServiceRegistry::k_file_open_service_name);
}

std::unique_ptr<AlignedImage> FileOpenService::read_image(const KRVString& path,
                                                          double fallback_dpi, KRVString& error) {
    ImageFileInfo info;
    std::string message;
    if (!ImageFileAccess::open_image(path.str(), info, message)) {
        error = unreadable(path, message);
        return nullptr;
    }
    // Depths of up to 8 bits are read into 8-bit samples and deeper ones into 16, so a 12-bit file
    // gets a 16-bit pixmap.
    int bits = info.file_bits_per_sample > 8 ? 16 : 8;
    auto pixmap =
        std::make_unique<KRVPixmap>(info.width, info.height, info.samples_per_pixel, bits);
    if (!pixmap->inq_is_valid() || pixmap->is_empty()) {
        error = KRVString("There is not enough memory to read the image file ") + path + ".";
        return nullptr;
    }
    if (!ImageFileAccess::read_pixels(
            path.str(), 0, 0, 0, info.width, info.height, info.samples_per_pixel, bits,
            pixmap->inq_data(), static_cast<std::size_t>(pixmap->inq_bytes_per_row()), message)) {
        error = unreadable(path, message);
        return nullptr;
    }
    // The file's own value wins over the fallback. The test below also catches a fallback that is
    // zero, negative or not finite, since dpi is a divisor further on.
    double dpi = info.dpi_x > 0 ? info.dpi_x : fallback_dpi;
    if (!(std::isfinite(dpi) && dpi > 0)) {
        dpi = k_default_dpi;
    }
    // The aspect is vertical over horizontal resolution: 300 by 600 dpi gives 2. With either value
    // absent the pixels count as square.
    double aspect = info.dpi_x > 0 && info.dpi_y > 0 ? info.dpi_y / info.dpi_x : 1.0;
    // The file's pixel offset (TIFF's position, EXR's data window), as the
    // reader of the format the file was found to be gives it.
    const int x = info.x_offset;
    const int y = info.y_offset;
    // Centred on the field origin; the file's offset moves it right and down
    // (files count rows from the top, the field counts upwards).
    double width = info.width * 60.0 / dpi;
    double height = info.height * 60.0 / (dpi * aspect);
    // A 600 by 300 pixel file at 300 dpi measures 120 by 60, so its origin is (-60, -30); an
    // offset of 150 across and 75 down moves that to (-30, -45).
    Vector2 origin(-width / 2 + x * 60.0 / dpi, -height / 2 - y * 60.0 / (dpi * aspect));
    pixmap->set_dpi(dpi, aspect);
    pixmap->set_origin(origin);
    return std::make_unique<AlignedImage>(
        pixmap.release(), true, BitmapAlignment(dpi, origin, name_of(path), 0, 0, 0), aspect);
}

bool FileOpenService::create_images(DisEnableCallBack* callback, ImageCreationNotification* n,
                                    ImageCreationParams* p, ImageNameCallback) {
    ImageCreationNotification* notification = begin_request(
        n, "FileOpenService::create_images", "No notification was given for the images.");
    if (notification == nullptr) {
        return false;
    }
    // Stands in when neither the call nor the service supplies parameters; it must live as long as
    // params, which may refer to it.
    ImageCreationParams defaults;
    ImageCreationParams* found = resolve_params(p);
    const ImageCreationParams& params = found != nullptr ? *found : defaults;

    DisEnableGuard windows(resolve_callback(callback));
    if (!windows.inq_may_proceed()) {
        return false;
    }
    KRVUIServices::FilePanel panel;
    panel.title = KRVString(m_multiple_images ? "Open Images" : "Open Image");
    panel.several = m_multiple_images;
    for (const KRVString& ext : inq_pixmap_readable_file_exts()) {
        panel.extensions.push_back(ext);
    }
    std::vector<KRVString> chosen;
    if (!KRVUIServices::inq_ui_services()->run_file_open_panel(panel, chosen)) {
        // Leaving the panel without a choice is not a failure, so no error is reported and no
        // image is delivered.
        return true;
    }
    double fallback_dpi = params.inq_dpi() > 0 ? params.inq_dpi() : k_default_dpi;
    bool ok = true;
    for (const KRVString& path : chosen) {
        if (path.is_null()) {
            continue;
        }
        // These are set before the file is read, so that the notification can ask the service
        // about the file even when it fails.
        set_image_name(name_of(path));
        set_image_file(path);
        set_color_profile_path(inq_col_tag_file_exists(path) ? inq_col_tag_file_for_image(path)
                                                             : KRVString());
        KRVString error;
        std::unique_ptr<AlignedImage> image = read_image(path, fallback_dpi, error);
        bool go_on = true;
        if (image == nullptr) {
            report_failure(error);
            ok = false;
            go_on = notification->image_access_failed(this);
        } else if (params.inq_image_type() == ImageCreationParams::k_image_type_grey &&
                   image->inq_image()->inq_samples_per_pixel() >= 3) {
            // Among several files chosen together, the one refused is named
            // as a file that cannot be read is.
            report_failure(KRVString("The image file ") + path +
                           " was not scanned: " + params.inq_refusal_text());
            ok = false;
            go_on = notification->image_access_failed(this);
        } else {
            // The result follows the last file handled: a good image after a failed one clears the
            // message and makes the request succeed again.
            ok = true;
            set_error_message(KRVString());
            // The notification gets the address of the pointer. To keep the image it must set the
            // pointer to null, because whatever is left in it afterwards is deleted.
            AlignedImage* holder = image.release();
            go_on = notification->image_created(&holder, this);
            delete holder;
        }
        // The notification's answer ends the whole request, so the files still waiting are not
        // read.
        if (!go_on) {
            break;
        }
    }
    return ok;
}
