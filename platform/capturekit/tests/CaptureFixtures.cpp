/*
 * Gives the whole process one SANE configuration folder and records what a service hands to its
 * notification. Each SaneTestConfig rewrites both files there and empties them when it ends, so
 * two living at once would overwrite each other's set-up.
 */
#include "platform/capturekit/tests/CaptureFixtures.h"

#include <stdlib.h>

namespace {

const ScratchFolder& sane_folder() {
    static ScratchFolder folder;
    // The initialiser runs once, on the first call, so the variable is set before a configuration
    // file is written.
    static bool pointed = [] {
        setenv("SANE_CONFIG_DIR", folder.path().c_str(), 1);
        return true;
    }();
    (void)pointed;
    return folder;
}

}  // namespace

SaneTestConfig::SaneTestConfig(const std::string& test_conf, const std::string& backends) {
    const ScratchFolder& folder = sane_folder();
    write_text_file(folder / "dll.conf", backends.empty() ? "" : backends + "\n");
    // The backend offers two scanners unless told otherwise; tests that
    // want more say so in their own lines, which come later and win.
    write_text_file(folder / "test.conf", "number_of_devices 1\n" + test_conf);
}

SaneTestConfig::~SaneTestConfig() {
    const ScratchFolder& folder = sane_folder();
    write_text_file(folder / "dll.conf", "");
    write_text_file(folder / "test.conf", "");
}

bool RecordingNotification::image_created(AlignedImage** holder, ImageCreationService* service) {
    ReceivedImage received;
    if (take_images) {
        received.image.reset(*holder);
        *holder = nullptr;
    }
    received.image_name = service->inq_image_name();
    received.image_file = service->inq_image_file();
    received.profile_path = service->inq_color_profile_path();
    images.push_back(std::move(received));
    std::size_t n = images.size();
    // n already counts this image: with answers {true, false}, the first gets true, the second
    // false and the third go_on.
    return n <= answers.size() ? answers[n - 1] : go_on;
}

bool RecordingNotification::image_access_failed(ImageCreationService* service) {
    failures.push_back(service->inq_error_message());
    return go_on_after_failure;
}
