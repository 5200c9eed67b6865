#pragma once
// ScanService: the image-creation service "Scan": scans images through SANE.
//
// A request finds the scanners SANE offers and uses the one chosen before
// (asking the user to choose when there are several and none was chosen),
// sets it up, and then, image after image, asks the user to place the paper
// (naming it through the request's name callback: "Place drawing 'A 1' on
// the scanner.") and scans it. Each image goes to the notification as an
// AlignedImage at the resolution the scanner used, centred on the field
// origin. The request ends when the notification answers false, the user
// chooses "Stop", the document feeder runs out, or a failure stops it.
//
// Set-up, in this order: the scanner's settings (the option values the
// service kept from its last request on the same scanner, or loaded with
// load_settings), then from the request's parameters: the mode (colour for
// image type 1, grey for type 2), the resolution (when the parameters give
// one) and brightness and contrast (when given and the scanner has them;
// -100 to 100 is spread over the scanner's range with 0 at its neutral
// value). A grey request refuses a colour image with the parameters' refusal
// text.
//
// Settings files (load_settings, save_settings) hold the scanner's name and
// option values in ScannerSettings's format, in the file beside the drawing
// that ScannerSettings::settings_path_for names.

#include <vector>

#include "platform/capturekit/SaneSession.h"
#include "platform/capturekit/ScannerSettings.h"
#include "platform/naming/ImageCreationService.h"

class AbortPanel;
class SaneDevice;

class ScanService : public ImageCreationService {
  public:
    // multiple_images is what can_create_multiple_images answers.
    explicit ScanService(ImageCreationNotification** notification = nullptr,
                         ImageCreationParams** params = nullptr, bool multiple_images = false);
    ScanService(DisEnableCallBack** callback, ImageCreationNotification** notification,
                ImageCreationParams** params, bool multiple_images);
    ~ScanService() override;

    // "Scan".
    KRVString inq_name() const override;
    bool can_create_multiple_images() const override { return m_multiple_images; }
    bool create_images(DisEnableCallBack* callback, ImageCreationNotification* notification,
                       ImageCreationParams* params, ImageNameCallback name_cb) override;

    // Reads the settings file kept for the drawing at path; the next request
    // uses its scanner when SANE finds it, and its option values on that
    // scanner. False, with the error message set, when the file cannot be
    // read (the settings held stay).
    bool load_settings(const KRVString& path) override;
    // Writes the settings held (those of the image being handed over, else
    // of the last request, or loaded) to the file kept for the drawing at
    // path. False, with the error message set,
    // when there are none or the file cannot be written.
    bool save_settings(const KRVString& path) override;
    const ScannerSettings& inq_settings() const { return m_settings; }

    // The scanner requests use; empty until one was chosen. Setting a name
    // SANE does not list is allowed (network scanners are not always
    // listed); a request then reports it when it cannot be opened, and
    // forgets it.
    const KRVString& inq_device_name() const { return m_device_name; }
    void set_device_name(const KRVString& name) { m_device_name = name; }

    // The scanners SANE finds now. False, with the reason, when SANE cannot
    // be asked.
    static bool list_devices(std::vector<ScanDeviceInfo>& devices, KRVString& error);

    // Where a brightness or contrast from -100 to 100 lands on a scanner
    // option ranging from least to most: with 0 inside the range, 0 stays 0
    // and each side is scaled to its end; otherwise -100 to 100 spreads
    // evenly over the range.
    static double device_level(double value, double least, double most);

    // A panel asked between reads of a scan; when it asks to stop, the scan
    // is cancelled and the request ends. Not owned; null for none.
    void set_abort_panel(AbortPanel* panel) { m_abort_panel = panel; }

  private:
    enum class Choice { chosen, cancelled };
    Choice choose_device(const std::vector<ScanDeviceInfo>& devices, bool ask, KRVString& name);
    void set_up_device(SaneDevice& device, const ImageCreationParams& params);
    bool set_mode(SaneDevice& device, int image_type);
    void set_level(SaneDevice& device, const char* option, double value);
    void image_resolution(SaneDevice& device, const ImageCreationParams& params, double& dpi,
                          double& aspect);

    bool m_multiple_images;
    KRVString m_device_name;
    ScannerSettings m_settings;
    AbortPanel* m_abort_panel = nullptr;
};
