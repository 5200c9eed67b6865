#pragma once
// ImageCreationParams: what the program asks of the next request to an
// image-creation service: the kind of image, the resolution, the scanner's
// brightness and contrast, and the reference image new drawings get.
//
// One parameters object may be shared by several services (Tessary shares
// one between its scanner and its file service). The services read it when a
// request starts and never keep a copy, so the caller sets the image type
// (and whatever else it cares about) before each request; nothing here
// depends on which service was made first.

#include "platform/krvlib/KRVString.h"

class ImageCreationParams {
  public:
    // Image types.
    // The source's own kind: a scanner keeps the mode it is set to; files
    // are taken as they are.
    static constexpr int k_image_type_any = 0;
    // Colour: a scanner scans in colour when it can; files are taken as they
    // are (grey files stay grey).
    static constexpr int k_image_type_colour = 1;
    // Greyscale: a scanner scans in grey; a colour image (a colour file, or
    // a scanner that can only give colour) is refused with the refusal text.
    static constexpr int k_image_type_grey = 2;

    ImageCreationParams() = default;
    ImageCreationParams(const ImageCreationParams&) = default;
    ImageCreationParams& operator=(const ImageCreationParams&) = default;
    virtual ~ImageCreationParams();

    // One of the image types above; any other value is refused (the type
    // stays) and the answer is false.
    bool set_image_type(int type);
    int inq_image_type() const { return m_image_type; }

    // The resolution to scan at, dots per inch. 0 (the default) leaves the
    // scanner at its own setting; a negative value is taken as 0.
    void set_dpi(int dpi) { m_dpi = dpi > 0 ? dpi : 0; }
    int inq_dpi() const { return m_dpi; }

    // The text shown when a colour image is refused (image type 2), such as
    // "cannot scan color images into a level.". Until one is set the answer
    // is "cannot use color images here.".
    void set_refusal_text(const KRVString& text) { m_refusal_text = text; }
    KRVString inq_refusal_text() const;

    // Brightness and contrast for the scanner, from -100 (least) through 0
    // (the scanner's neutral setting) to 100 (most); values outside are held
    // to that range. Until set, the scanner keeps its own setting.
    void set_brightness(double value);
    void set_contrast(double value);
    bool inq_has_brightness() const { return m_has_brightness; }
    bool inq_has_contrast() const { return m_has_contrast; }
    double inq_brightness() const { return m_brightness; }
    double inq_contrast() const { return m_contrast; }
    // Back to "the scanner's own setting".
    void clear_brightness_and_contrast();

    // The path of the background-reference image that drawings made from
    // the images get; empty for none.
    void set_bg_ref(const KRVString& path) { m_bg_ref = path; }
    const KRVString& inq_bg_ref() const { return m_bg_ref; }

  private:
    int m_image_type = k_image_type_any;
    int m_dpi = 0;
    KRVString m_refusal_text;
    bool m_has_brightness = false;
    bool m_has_contrast = false;
    double m_brightness = 0;
    double m_contrast = 0;
    KRVString m_bg_ref;
};
