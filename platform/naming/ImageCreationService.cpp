/*
 * Gives the services their common groundwork: finding the objects a request uses, clearing what
 * the last one left and reporting failures. A derived create_images calls begin_request first,
 * since that wipes the name, file, profile and error message, and then fills them in as it works.
 */
#include "platform/naming/ImageCreationService.h"

#include "platform/krvlib/KRVReporting.h"
#include "platform/krvlib/KRVUIServices.h"

ImageCreationService::ImageCreationService(ImageCreationNotification** notification,
                                           ImageCreationParams** params)
    : m_notification(notification), m_params(params) {}

ImageCreationService::ImageCreationService(DisEnableCallBack** callback,
                                           ImageCreationNotification** notification,
                                           ImageCreationParams** params)
    : m_callback(callback), m_notification(notification), m_params(params) {}

ImageCreationService::~ImageCreationService() = default;

DisEnableCallBack* ImageCreationService::resolve_callback(DisEnableCallBack* given) const {
    if (given != nullptr) {
        return given;
    }
    // The program's pointer is read anew at each call, so an object swapped between requests is
    // picked up. Either level may be null.
    return m_callback != nullptr ? *m_callback : nullptr;
}

bool ImageCreationService::load_settings(const KRVString&) {
    // With no settings to read this cannot fail, so an earlier error must not linger.
    m_error_message = KRVString();
    return true;
}

bool ImageCreationService::save_settings(const KRVString&) {
    m_error_message = KRVString();
    return true;
}

ImageCreationNotification* ImageCreationService::resolve_notification(
    ImageCreationNotification* given) const {
    if (given != nullptr) {
        return given;
    }
    return m_notification != nullptr ? *m_notification : nullptr;
}

ImageCreationNotification* ImageCreationService::begin_request(ImageCreationNotification* given,
                                                               const char* who,
                                                               const char* missing_message) {
    // Cleared before the notification is looked up, so that even a request that never starts shows
    // no earlier image's details.
    m_error_message = KRVString();
    m_image_name = KRVString();
    m_image_file = KRVString();
    m_color_profile_path = KRVString();
    ImageCreationNotification* notification = resolve_notification(given);
    if (notification == nullptr) {
        KRV_REPORT_ERROR() << who << ": no notification to hand images to\n";
        m_error_message = KRVString(missing_message);
    }
    return notification;
}

ImageCreationParams* ImageCreationService::resolve_params(ImageCreationParams* given) const {
    if (given != nullptr) {
        return given;
    }
    return m_params != nullptr ? *m_params : nullptr;
}

void ImageCreationService::report_failure(const KRVString& message) {
    m_error_message = message;
    // The virtual call gives the derived service's name, and the local copy keeps its characters
    // alive while the alert is up.
    KRVString title = inq_name();
    run_alert_panel(message.c_str(), title.c_str());
}
