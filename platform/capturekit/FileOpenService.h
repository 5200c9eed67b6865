#pragma once
// FileOpenService: the image-creation service "Open File": brings image
// files in as if they had been scanned.
//
// A request shows a file-open panel (through KRVUIServices) over the image
// formats rasterkit reads, several files at once when the service was made
// for multiple images. Each chosen file is read through rasterkit's
// OpenImageIO access and handed to the notification as an AlignedImage:
// its samples as the file has them (grey or colour, with or without alpha; 8
// bits, or 16 for deeper files), the file's resolution (else the request's,
// else 60 dpi, as rasterkit places files), centred on the field origin and
// moved by the file's pixel offset when it records one. The image's name
// (inq_image_name, and the alignment's name) is the file name without its
// extension, inq_image_file its path; its colour profile
// (inq_color_profile_path) is the one the file's colour tag file names,
// else none. A grey request (image type 2) refuses a colour file with
// "The image file <path> was not scanned: " and the parameters' refusal
// text.
// A file that cannot be read is reported and the notification's
// image_access_failed decides whether the next one follows.

#include <memory>

#include "platform/naming/ImageCreationService.h"

class AlignedImage;

class FileOpenService : public ImageCreationService {
  public:
    // multiple_images: the panel lets the user choose several files, and
    // can_create_multiple_images answers it.
    explicit FileOpenService(ImageCreationNotification** notification = nullptr,
                             ImageCreationParams** params = nullptr, bool multiple_images = true);
    FileOpenService(DisEnableCallBack** callback, ImageCreationNotification** notification,
                    ImageCreationParams** params, bool multiple_images);
    ~FileOpenService() override;

    // "Open File".
    KRVString inq_name() const override;
    bool can_create_multiple_images() const override { return m_multiple_images; }
    bool create_images(DisEnableCallBack* callback, ImageCreationNotification* notification,
                       ImageCreationParams* params, ImageNameCallback name_cb) override;

    // Reads the file at path as a request does; fallback_dpi is the
    // resolution of a file that records none. Null, with the reason, when
    // the file cannot be read.
    static std::unique_ptr<AlignedImage> read_image(const KRVString& path, double fallback_dpi,
                                                    KRVString& error);

  private:
    bool m_multiple_images;
};
