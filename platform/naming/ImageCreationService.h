#pragma once
// ImageCreationService: a source of images for the scanning programs, such as
// a scanner or image files on disk. A program keeps its services by name and
// runs the chosen one with create_images, which makes image after image and
// hands each to a notification until the notification, the user or the
// source says stop.
//
// Services run on the user-interface thread and block while they work; the
// program's windows are disabled meanwhile through the DisEnableCallBack the
// caller passes. Failures are shown to the user (through KRVUIServices) and
// kept as the service's error message; nothing is thrown.
//
// The names that inq_name answers are stored in program files (Folvane's
// ".current.services") and must never change; the registered names are
// listed in ServiceRegistry.h.

#include "platform/krvlib/KRVString.h"

class AlignedImage;
class DisEnableCallBack;
class ImageCreationNotification;
class ImageCreationParams;

// The label callback of a request: answers the name of the image the service
// is about to make, in a short form ("OL(1)", "A 12") or, with long_form, a
// form for a sentence ("drawing 'A 12'"); empty when the caller has none.
// A plain function, because programs hand over a global one.
using ImageNameCallback = KRVString (*)(bool long_form);

class ImageCreationService {
  public:
    // callback, notification and params may point at a program's own
    // pointers to the objects a request uses when create_images is given
    // none (Tessary builds its services this way, so they always see its
    // current objects). Any of them may be null.
    explicit ImageCreationService(ImageCreationNotification** notification = nullptr,
                                  ImageCreationParams** params = nullptr);
    ImageCreationService(DisEnableCallBack** callback, ImageCreationNotification** notification,
                         ImageCreationParams** params);
    ImageCreationService(const ImageCreationService&) = delete;
    ImageCreationService& operator=(const ImageCreationService&) = delete;
    virtual ~ImageCreationService();

    // The stable name of the service (see ServiceRegistry.h).
    virtual KRVString inq_name() const = 0;
    // Whether one request can bring several images at once (several files
    // chosen together); callers size their name lists by it.
    virtual bool can_create_multiple_images() const = 0;

    // Runs one request. callback, notification and params may be null: the
    // ones the constructor was given are used then. With no callback at all
    // nothing is disabled, with no parameters the defaults hold, and with no
    // notification nothing starts. name_cb may be null. Answers false when the request failed (no
    // notification, no device, a device or file that could not be used) and true when it ran to its
    // end: the notification said stop, the user stopped or cancelled, or the source ran out.
    virtual bool create_images(DisEnableCallBack* callback, ImageCreationNotification* notification,
                               ImageCreationParams* params, ImageNameCallback name_cb) = 0;

    // The label the source gave the image being handed over (a scanner's
    // page label, a file's name); empty when it gave none.
    virtual KRVString inq_image_name() const { return m_image_name; }
    // The file the image being handed over was read from, so that a
    // message can name it; empty for an image no file holds (a scanner's
    // page).
    virtual KRVString inq_image_file() const { return m_image_file; }
    // The colour profile of the image being handed over; empty when none is
    // known.
    virtual KRVString inq_color_profile_path() const { return m_color_profile_path; }

    // Reads the settings kept for a drawing (path is the drawing's file; the
    // service chooses its own file beside it). True when the settings were
    // read, or when the service keeps no settings; false, with the error
    // message set, when they could not be read.
    virtual bool load_settings(const KRVString& path);
    // Keeps the current settings for the drawing at path. True when written,
    // or when the service keeps no settings.
    virtual bool save_settings(const KRVString& path);

    // Why the last request or settings operation failed; empty after success.
    const KRVString& inq_error_message() const { return m_error_message; }

  protected:
    // The objects a request uses: the argument when given, else the program's
    // current one through the constructor's pointer, else null.
    DisEnableCallBack* resolve_callback(DisEnableCallBack* given) const;
    ImageCreationNotification* resolve_notification(ImageCreationNotification* given) const;
    ImageCreationParams* resolve_params(ImageCreationParams* given) const;
    // The start of every create_images: clears the last request's name,
    // file, profile and error, then resolves the notification. Null when there is
    // none, after reporting `who` to the error stream and keeping
    // missing_message as the error message.
    ImageCreationNotification* begin_request(ImageCreationNotification* given, const char* who,
                                             const char* missing_message);

    void set_image_name(const KRVString& name) { m_image_name = name; }
    void set_image_file(const KRVString& path) { m_image_file = path; }
    void set_color_profile_path(const KRVString& path) { m_color_profile_path = path; }
    void set_error_message(const KRVString& message) { m_error_message = message; }
    // Keeps message as the error message and shows it in an alert titled
    // with the service's name.
    void report_failure(const KRVString& message);

  private:
    DisEnableCallBack** m_callback = nullptr;
    ImageCreationNotification** m_notification;
    ImageCreationParams** m_params;
    KRVString m_image_name;
    KRVString m_image_file;
    KRVString m_color_profile_path;
    KRVString m_error_message;
};
