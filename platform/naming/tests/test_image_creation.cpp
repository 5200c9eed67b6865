// The image-creation base: request parameters, and which notification and
// parameters a request uses.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/naming/DisEnableCallBack.h"
#include "platform/naming/ImageCreationNotification.h"
#include "platform/naming/ImageCreationParams.h"
#include "platform/naming/ImageCreationService.h"

namespace {

// Answers true and leaves the image pointer alone, which is enough for tests that compare
// addresses or look at the base's defaults.
class NullNotification : public ImageCreationNotification {
  public:
    bool image_created(AlignedImage**, ImageCreationService*) override { return true; }
};

// Records what a request resolved to, and fails on demand.
class RecordingService : public ImageCreationService {
  public:
    using ImageCreationService::ImageCreationService;
    KRVString inq_name() const override { return KRVString("Recorder"); }
    bool can_create_multiple_images() const override { return false; }
    bool create_images(DisEnableCallBack*, ImageCreationNotification* n, ImageCreationParams* p,
                       ImageNameCallback) override {
        // The base chooses between the argument and the program's current object; keeping its
        // answer lets the tests compare addresses.
        used_notification = resolve_notification(n);
        used_params = resolve_params(p);
        if (used_notification == nullptr) {
            // The base keeps this text as the error message and shows it under inq_name() as the
            // title, as the last test of a bare service checks.
            report_failure(KRVString("Nothing to hand images to."));
            return false;
        }
        return true;
    }
    ImageCreationNotification* used_notification = nullptr;
    ImageCreationParams* used_params = nullptr;
};

}  // namespace

TEST(ImageCreationParams, KeepsOnlyKnownImageTypes) {
    ImageCreationParams params;
    EXPECT_EQ(params.inq_image_type(), ImageCreationParams::k_image_type_any);
    for (int type : {1, 2, 0}) {
        EXPECT_TRUE(params.set_image_type(type));
        EXPECT_EQ(params.inq_image_type(), type);
    }
    // A known type other than the initial one is set first, so that the refusals of 3 and -1 prove
    // the old value stays and is not reset.
    params.set_image_type(2);
    EXPECT_FALSE(params.set_image_type(3));
    EXPECT_FALSE(params.set_image_type(-1));
    EXPECT_EQ(params.inq_image_type(), 2);
}

TEST(ImageCreationParams, HoldsValuesToTheirRanges) {
    ImageCreationParams params;
    // A negative resolution is held to 0, not refused.
    params.set_dpi(-5);
    EXPECT_EQ(params.inq_dpi(), 0);
    params.set_dpi(300);
    EXPECT_EQ(params.inq_dpi(), 300);

    EXPECT_FALSE(params.inq_has_brightness());
    EXPECT_FALSE(params.inq_has_contrast());
    // 250 is cut to the upper limit of 100, while -12.5 lies within the range and comes back
    // unchanged, fraction included.
    params.set_brightness(250);
    params.set_contrast(-12.5);
    EXPECT_TRUE(params.inq_has_brightness());
    EXPECT_EQ(params.inq_brightness(), 100);
    EXPECT_EQ(params.inq_contrast(), -12.5);
    // Every ordered comparison with NaN is false, so simple limit checks can let it through; it
    // has to read back as 0.
    params.set_brightness(std::nan(""));
    EXPECT_EQ(params.inq_brightness(), 0);
    // One call clears both settings. The inq_has_ answers, not a value of 0, tell whether a
    // setting was given.
    params.clear_brightness_and_contrast();
    EXPECT_FALSE(params.inq_has_brightness());
    EXPECT_FALSE(params.inq_has_contrast());

    EXPECT_EQ(params.inq_refusal_text(), "cannot use color images here.");
    params.set_refusal_text(KRVString("cannot scan color images into a level."));
    EXPECT_EQ(params.inq_refusal_text(), "cannot scan color images into a level.");
    params.set_bg_ref(KRVString("/levels/bg.tif"));
    EXPECT_EQ(params.inq_bg_ref(), "/levels/bg.tif");
}

TEST(ImageCreationService, ARequestUsesItsArgumentsElseTheProgramsCurrentObjects) {
    NullNotification first;
    NullNotification second;
    ImageCreationParams p1;
    ImageCreationParams p2;
    // The service is handed the addresses of these two pointers, not their values, so it reads
    // whatever they hold at the time of each request.
    ImageCreationNotification* current_notification = nullptr;
    ImageCreationParams* current_params = nullptr;
    RecordingService service(&current_notification, &current_params);

    // Made after the service: the service still sees them.
    current_notification = &first;
    current_params = &p1;
    EXPECT_TRUE(service.create_images(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(service.used_notification, &first);
    EXPECT_EQ(service.used_params, &p1);

    // The current objects are still first and p1 here, so this shows that arguments win over them.
    EXPECT_TRUE(service.create_images(nullptr, &second, &p2, nullptr));
    EXPECT_EQ(service.used_notification, &second);
    EXPECT_EQ(service.used_params, &p2);

    // Built without pointers to current objects, this service has nothing to fall back on: both
    // resolve to null, and the missing notification makes the request fail.
    RecordingService bare;
    // Stands ready before the failing request, so that the message is recorded as a question the
    // test can read.
    KRVScriptedUIServices ui;
    EXPECT_FALSE(bare.create_images(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(bare.used_params, nullptr);
    EXPECT_EQ(bare.inq_error_message(), "Nothing to hand images to.");
    ASSERT_EQ(ui.inq_questions().size(), 1u);
    EXPECT_EQ(ui.inq_questions()[0].title, "Recorder");
    EXPECT_EQ(ui.inq_questions()[0].message, "Nothing to hand images to.");
}

TEST(ImageCreationService, BaseDefaultsGoOnAndKeepNoSettings) {
    RecordingService service;
    NullNotification notification;
    DisEnableCallBack callback;
    EXPECT_TRUE(callback.disable());
    EXPECT_TRUE(callback.enable());
    EXPECT_TRUE(notification.image_access_failed(&service));
    // The path need not exist: the base keeps no settings, so loading and saving both report
    // success.
    EXPECT_TRUE(service.load_settings(KRVString("/nowhere/drawing")));
    EXPECT_TRUE(service.save_settings(KRVString("/nowhere/drawing")));
    EXPECT_TRUE(service.inq_image_name().is_null());
    EXPECT_TRUE(service.inq_color_profile_path().is_null());
}
