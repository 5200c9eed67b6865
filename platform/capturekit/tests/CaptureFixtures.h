#pragma once
// Shared pieces of the capturekit tests: a SANE set-up with only the "test"
// backend, and a notification that records what it is handed.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/naming/DisEnableCallBack.h"
#include "platform/naming/ImageCreationNotification.h"
#include "platform/naming/ImageCreationService.h"
#include "platform/rasterkit/AlignedImage.h"
#include "tests/fixtures/ScratchFolder.h"

// Points SANE at a configuration folder of its own for the object's life:
// dll.conf loads the given backends ("test" by default; empty for none) and
// test.conf holds the given lines (the test backend's defaults), after a
// first line that makes the backend offer one scanner.
//
// SANE reads $SANE_CONFIG_DIR once per process and keeps the folder list, so
// every SaneTestConfig of a process uses one folder (made on first use,
// deleted at exit) and rewrites its files; SANE reads the files themselves
// again each time it starts.
class SaneTestConfig {
  public:
    explicit SaneTestConfig(const std::string& test_conf = "",
                            const std::string& backends = "test");
    ~SaneTestConfig();
    SaneTestConfig(const SaneTestConfig&) = delete;
    SaneTestConfig& operator=(const SaneTestConfig&) = delete;
};

// What a notification was handed, image by image.
struct ReceivedImage {
    std::unique_ptr<AlignedImage> image;
    KRVString image_name;
    KRVString image_file;
    KRVString profile_path;
};

// Keeps every image it is handed and answers from a script (true once the
// script runs out, unless stop_after is reached).
class RecordingNotification : public ImageCreationNotification {
  public:
    bool image_created(AlignedImage** holder, ImageCreationService* service) override;
    bool image_access_failed(ImageCreationService* service) override;

    std::vector<ReceivedImage> images;
    std::vector<KRVString> failures;
    // Answers to image_created, in order; when they run out, go_on.
    std::vector<bool> answers;
    bool go_on = false;
    bool go_on_after_failure = true;
    // Leave the image with the service instead of taking it.
    bool take_images = true;
};

// Counts disable and enable calls; may refuse to disable.
class CountingDisEnable : public DisEnableCallBack {
  public:
    bool disable() override {
        ++disables;
        return allow;
    }
    bool enable() override {
        ++enables;
        return true;
    }
    int disables = 0;
    int enables = 0;
    bool allow = true;
};
