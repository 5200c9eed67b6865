/*
 * Leads the user through scanning one image after another and hands each to a notification, which
 * decides whether to go on. A request starts SANE, picks and opens a scanner, applies the kept
 * settings and then the request's own values, and prompts before every scan. The scanner name and
 * settings are kept in the object between requests: they steer the next choice of scanner, and
 * save_settings writes the settings to a file.
 */
#include "platform/capturekit/ScanService.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "platform/capturekit/SaneDevice.h"
#include "platform/capturekit/ScanFrameAssembler.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/naming/DisEnableGuard.h"
#include "platform/naming/ImageCreationNotification.h"
#include "platform/naming/ImageCreationParams.h"
#include "platform/naming/ServiceRegistry.h"
#include "platform/rasterkit/AlignedImage.h"

namespace {

const char* const k_scan_title = "Scan";
const char* const k_choose_title = "Choose Scanner";

// The resolution assumed when neither the scanner nor the request gives one.
constexpr double k_fallback_dpi = 72.0;

std::string lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        // std::tolower is undefined for negative values, which a plain char above 127 can be,
        // hence the cast to unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The scanner's word for colour or grey scanning: SANE's standard value when
// the scanner offers it, else the first value that names it (scanners differ:
// "Colour", "24bit Color", "Grayscale"), never a line-art or halftone mode.
KRVString mode_choice(const std::vector<KRVString>& choices, bool colour) {
    const char* standard = colour ? "Color" : "Gray";
    for (const KRVString& c : choices) {
        if (c == standard) {
            return c;
        }
    }
    // Tried only when the standard word is missing. Line-art and halftone are ruled out first
    // because a name such as "Color Halftone" would also match the colour test.
    for (const KRVString& c : choices) {
        std::string l = lower(c.str());
        if (l.find("lineart") != std::string::npos || l.find("halftone") != std::string::npos) {
            continue;
        }
        bool matches =
            colour ? (l.find("color") != std::string::npos || l.find("colour") != std::string::npos)
                   : (l.find("gray") != std::string::npos || l.find("grey") != std::string::npos);
        if (matches) {
            return c;
        }
    }
    // An empty result means no choice fits; set_mode then leaves the scanner's mode alone.
    return KRVString();
}

// The result points into devices and is good only while that vector is unchanged.
const ScanDeviceInfo* find_device(const std::vector<ScanDeviceInfo>& devices,
                                  const KRVString& name) {
    for (const ScanDeviceInfo& d : devices) {
        if (d.name == name) {
            return &d;
        }
    }
    return nullptr;
}

// Falls back to the bare name, since choose_device can return a remembered scanner that is not in
// the list.
KRVString description_of(const std::vector<ScanDeviceInfo>& devices, const KRVString& name) {
    const ScanDeviceInfo* d = find_device(devices, name);
    return d != nullptr ? d->inq_description() : name;
}

}  // namespace

ScanService::ScanService(ImageCreationNotification** notification, ImageCreationParams** params,
                         bool multiple_images)
    : ImageCreationService(notification, params), m_multiple_images(multiple_images) {}

ScanService::ScanService(DisEnableCallBack** callback, ImageCreationNotification** notification,
                         ImageCreationParams** params, bool multiple_images)
    : ImageCreationService(callback, notification, params), m_multiple_images(multiple_images) {}

ScanService::~ScanService() = default;

KRVString ScanService::inq_name() const {
    return KRVString(ServiceRegistry::k_scan_service_name);
}

bool ScanService::list_devices(std::vector<ScanDeviceInfo>& devices, KRVString& error) {
    SaneSession session;
    return session.list_devices(devices, error);
}

// Maps a level from -100 to 100 onto the scanner's range. When that range spans 0, each side is
// scaled by itself, so 0 stays 0 even if the range is lopsided: with -100 to 50, a level of -50
// gives -50 and a level of 50 gives 25. Levels outside -100 to 100 are not clamped here.
double ScanService::device_level(double value, double least, double most) {
    if (least < 0 && most > 0) {
        // The scanner's 0 is its neutral value.
        return value >= 0 ? value / 100.0 * most : value / 100.0 * -least;
    }
    // A range that does not span 0 is mapped linearly: with 0 to 255, -100 gives 0, 0 gives 127.5
    // and 100 gives 255.
    return least + (value + 100.0) / 200.0 * (most - least);
}

bool ScanService::load_settings(const KRVString& path) {
    ScannerSettings settings;
    KRVString error;
    if (!settings.read_file(ScannerSettings::settings_path_for(path), error)) {
        set_error_message(error);
        return false;
    }
    // Replaced only after a complete read, so a file that cannot be read leaves the earlier
    // settings in force.
    m_settings = settings;
    set_error_message(KRVString());
    return true;
}

bool ScanService::save_settings(const KRVString& path) {
    if (m_settings.is_empty()) {
        set_error_message(KRVString("There are no scanner settings to keep yet."));
        return false;
    }
    KRVString error;
    if (!m_settings.write_file(ScannerSettings::settings_path_for(path), error)) {
        set_error_message(error);
        return false;
    }
    set_error_message(KRVString());
    return true;
}

// Without ask, the scanner of the kept settings comes first, then the one last opened, then the
// only one found; the user is asked only when none of these decides. With ask the user is asked at
// once, and name on entry picks the number proposed.
ScanService::Choice ScanService::choose_device(const std::vector<ScanDeviceInfo>& devices, bool ask,
                                               KRVString& name) {
    if (!ask) {
        if (!m_settings.inq_device().is_null() && find_device(devices, m_settings.inq_device())) {
            name = m_settings.inq_device();
            return Choice::chosen;
        }
        // Not looked up in the list. If the scanner has gone, opening it fails and create_images
        // clears the name, so it is not preferred again.
        if (!m_device_name.is_null()) {
            name = m_device_name;
            return Choice::chosen;
        }
        // With no scanner at all this still returns chosen, with an empty name, which the caller
        // must test for.
        if (devices.size() <= 1) {
            name = devices.empty() ? KRVString() : devices.front().name;
            return Choice::chosen;
        }
    }
    std::string prompt = "Scanners found:\n";
    std::string initial = "1";
    for (std::size_t i = 0; i < devices.size(); ++i) {
        prompt += std::to_string(i + 1) + ". " + devices[i].inq_description().str() + "\n";
        if (devices[i].name == name) {
            initial = std::to_string(i + 1);
        }
    }
    prompt += "\nThe number or name of the scanner to use:";
    KRVUIServices* ui = KRVUIServices::inq_ui_services();
    KRVString answer(initial);
    // Repeats until an entry matches or the user cancels. A wrong entry is offered again as the
    // starting text, so it can be corrected.
    for (;;) {
        KRVString entered;
        if (!ui->run_string_panel(KRVString(k_choose_title), KRVString(prompt), answer, entered)) {
            return Choice::cancelled;
        }
        entered.strip_whitespace();
        answer = entered;
        for (std::size_t i = 0; i < devices.size(); ++i) {
            if (entered == KRVString(std::to_string(i + 1)) || entered == devices[i].name) {
                name = devices[i].name;
                return Choice::chosen;
            }
        }
        std::string why = "There is no scanner \"" + entered.str() + "\".";
        run_alert_panel(why.c_str(), k_choose_title);
    }
}

// True when the request leaves the mode open; false when no offered mode fits or the scanner
// refuses it. The result does not stop a scan: create_images checks the pixmap of a grey request
// afterwards.
bool ScanService::set_mode(SaneDevice& device, int image_type) {
    if (image_type == ImageCreationParams::k_image_type_any) {
        return true;
    }
    KRVString choice = mode_choice(device.inq_string_choices("mode"),
                                   image_type == ImageCreationParams::k_image_type_colour);
    KRVString error;
    return !choice.is_null() && device.set_string("mode", choice, error);
}

void ScanService::set_level(SaneDevice& device, const char* option, double value) {
    if (!device.inq_option_is_settable(option)) {
        return;
    }
    double least = 0;
    double most = 0;
    double target = value;
    // Without usable limits the level is passed on unscaled.
    if (device.inq_number_limits(option, least, most) && most > least) {
        target = device_level(value, least, most);
    }
    KRVString error;
    device.set_number(option, target, error);
}

// The request's values are set after the kept ones, so they win where both name an option.
// Refusals are not reported: the scan goes ahead with what the scanner accepted, and
// image_resolution later reads back the resolution in force.
void ScanService::set_up_device(SaneDevice& device, const ImageCreationParams& params) {
    KRVString error;
    // Kept option texts belong to one scanner and are not applied to another.
    if (m_settings.inq_device() == device.inq_name()) {
        // Setting one option can switch others on (a mode brings its depths),
        // so options refused the first time get a second chance.
        ScannerSettings::OptionTexts refused;
        for (const auto& [name, value] : m_settings.inq_options()) {
            if (!device.set_option_text(name, value, error)) {
                refused.emplace_back(name, value);
            }
        }
        for (const auto& [name, value] : refused) {
            device.set_option_text(name, value, error);
        }
    }
    // The mode goes before resolution and levels because setting it can change which options are
    // active.
    set_mode(device, params.inq_image_type());
    if (params.inq_dpi() > 0) {
        if (device.inq_option_is_settable("resolution")) {
            device.set_number("resolution", params.inq_dpi(), error);
        } else {
            // For scanners that have no settable common resolution but set each axis separately.
            device.set_number("x-resolution", params.inq_dpi(), error);
            device.set_number("y-resolution", params.inq_dpi(), error);
        }
    }
    if (params.inq_has_brightness()) {
        set_level(device, "brightness", params.inq_brightness());
    }
    if (params.inq_has_contrast()) {
        set_level(device, "contrast", params.inq_contrast());
    }
}

// Reads the resolution the scanner holds, which may differ from the one requested because numbers
// go to the nearest allowed value. The separate axes are preferred to the common option, and a
// missing vertical value is taken to equal the horizontal one.
void ScanService::image_resolution(SaneDevice& device, const ImageCreationParams& params,
                                   double& dpi, double& aspect) {
    double x = 0;
    double y = 0;
    if (!device.inq_number("x-resolution", x)) {
        device.inq_number("resolution", x);
    }
    if (!device.inq_number("y-resolution", y)) {
        y = x;
    }
    // Zero, negative, infinite and NaN readings give way to the requested resolution, then to 72,
    // so that x is above zero for the division below and for the origin in create_images.
    if (!(std::isfinite(x) && x > 0)) {
        x = params.inq_dpi() > 0 ? params.inq_dpi() : k_fallback_dpi;
    }
    if (!(std::isfinite(y) && y > 0)) {
        y = x;
    }
    dpi = x;
    // The vertical resolution relative to the horizontal: 600 by 300 gives 0.5, and dpi * aspect
    // gives back 300.
    aspect = y / x;
}

bool ScanService::create_images(DisEnableCallBack* callback, ImageCreationNotification* n,
                                ImageCreationParams* p, ImageNameCallback name_cb) {
    ImageCreationNotification* notification = begin_request(
        n, "ScanService::create_images", "No notification was given for the scanned images.");
    if (notification == nullptr) {
        return false;
    }
    // Declared at function level because params may refer to it until the end.
    ImageCreationParams defaults;
    ImageCreationParams* found = resolve_params(p);
    const ImageCreationParams& params = found != nullptr ? *found : defaults;

    DisEnableGuard windows(resolve_callback(callback));
    if (!windows.inq_may_proceed()) {
        return false;
    }
    // Must be declared before device: locals are destroyed in reverse order, so the scanner is
    // closed while SANE is still running.
    SaneSession session;
    if (!session.inq_is_open()) {
        report_failure(session.inq_error());
        return false;
    }
    std::vector<ScanDeviceInfo> devices;
    KRVString error;
    if (!session.list_devices(devices, error)) {
        report_failure(error);
        return false;
    }
    KRVString name;
    // Backing out of the choice is not a failure: the request ends with true and no images.
    if (choose_device(devices, false, name) == Choice::cancelled) {
        return true;
    }
    if (name.is_null()) {
        report_failure(KRVString("No scanner was found."));
        return false;
    }
    SaneDevice device;
    // Used for the first scanner and for each change of scanner. A newly opened scanner has to be
    // set up again, so both steps stay together here.
    auto open_device = [&](const KRVString& device_name) {
        if (!device.open(device_name, error)) {
            m_device_name = KRVString();
            report_failure(KRVString("The scanner ") + device_name +
                           " could not be opened: " + error + ".");
            return false;
        }
        m_device_name = device_name;
        set_up_device(device, params);
        return true;
    };
    if (!open_device(name)) {
        return false;
    }

    KRVUIServices* ui = KRVUIServices::inq_ui_services();
    ScanFrameAssembler assembler;
    // Follows the latest attempt, not the whole run: a failed scan followed by a good one ends in
    // true.
    bool ok = true;
    int images = 0;
    for (;;) {
        // Asked on every round, so also again after a failed scan or a visit to the scanner
        // choice.
        KRVString what = name_cb != nullptr ? name_cb(true) : KRVString();
        KRVString message = KRVString("Place ") +
                            (what.is_null() ? KRVString("the next image") : what) +
                            " on the scanner.\n\nScanner: " + description_of(devices, name);
        // 0 stops and -1 changes the scanner; any other answer scans. The third button is offered
        // only when there is another scanner to change to.
        int answer = run_alert_panel(message.c_str(), k_scan_title, "Scan", "Stop",
                                     devices.size() > 1 ? "Other Scanner..." : nullptr);
        if (answer == 0) {
            break;
        }
        if (answer == -1) {
            KRVString other = name;
            if (choose_device(devices, true, other) == Choice::chosen && other != name) {
                // Must come before open_device, which closes the old scanner and with it the
                // access to its options. If the new one cannot be opened, these settings remain.
                m_settings = ScannerSettings(name, device.inq_option_texts());
                name = other;
                if (!open_device(name)) {
                    return false;
                }
            }
            continue;
        }

        std::unique_ptr<KRVPixmap> pixmap;
        ui->set_abort_panel_message(KRVString("Scanning"));
        SaneDevice::Outcome outcome = device.acquire(assembler, m_abort_panel, pixmap, error);
        ui->set_abort_panel_message(KRVString());
        // Ends the request as a success even when an earlier scan failed; images already delivered
        // stay delivered.
        if (outcome == SaneDevice::Outcome::cancelled) {
            ok = true;
            break;
        }
        if (outcome == SaneDevice::Outcome::no_documents) {
            // An empty feeder is the normal end of a stack and counts as a failure only when no
            // image was delivered.
            if (images == 0) {
                report_failure(KRVString("There is no paper in the scanner's document feeder."));
                ok = false;
            }
            break;
        }
        bool go_on = true;
        if (outcome == SaneDevice::Outcome::failed) {
            report_failure(error);
            ok = false;
            go_on = notification->image_access_failed(this);
        } else if (params.inq_image_type() == ImageCreationParams::k_image_type_grey &&
                   pixmap->inq_samples_per_pixel() != 1) {
            // Reached when a scanner sends colour although grey was asked for, as it can when it
            // has no grey mode to set. The notification decides whether to try again, and the
            // pixmap is dropped at the end of the round.
            report_failure(params.inq_refusal_text());
            ok = false;
            go_on = notification->image_access_failed(this);
        } else {
            ok = true;
            set_error_message(KRVString());
            double dpi = 0;
            double aspect = 1;
            image_resolution(device, params, dpi, aspect);
            pixmap->set_dpi(dpi, aspect);
            // Centred on the field origin, as image files are placed.
            Vector2 origin(-pixmap->inq_width() * 60.0 / dpi / 2,
                           -pixmap->inq_height() * 60.0 / (dpi * aspect) / 2);
            // For 2550 pixels at 300 dpi the horizontal origin is -2550 * 60 / 300 / 2 = -255. The
            // vertical one divides by dpi * aspect, the resolution down the page.
            pixmap->set_origin(origin);
            // After release() the pixmap pointer is null, so everything needed from it is read
            // above.
            auto* holder = new AlignedImage(
                pixmap.release(), true, BitmapAlignment(dpi, origin, KRVString(), 0, 0, 0), aspect);
            ++images;
            // The settings the image was scanned with, for a caller that
            // keeps them beside what it makes of the image.
            m_settings = ScannerSettings(name, device.inq_option_texts());
            // Passed by address so that the receiver can keep the image by setting the pointer to
            // null; the delete below then does nothing. Otherwise the image is gone once this
            // round ends.
            go_on = notification->image_created(&holder, this);
            delete holder;
        }
        if (!go_on) {
            break;
        }
    }
    // Read while the scanner is still open. This also keeps the settings when no image was made,
    // for save_settings and for the next request.
    m_settings = ScannerSettings(name, device.inq_option_texts());
    return ok;
}
