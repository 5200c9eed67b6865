#include "platform/capturekit/tests/CaptureFixtures.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "celvan-capture-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) != nullptr) {
        m_path = name.data();
    }
}

ScratchFolder::~ScratchFolder() {
    if (!m_path.empty()) {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
}

void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

const ScratchFolder& sane_folder() {
    static ScratchFolder folder;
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
    write_text(folder / "dll.conf", backends.empty() ? "" : backends + "\n");
    // The backend offers two scanners unless told otherwise; tests that
    // want more say so in their own lines, which come later and win.
    write_text(folder / "test.conf", "number_of_devices 1\n" + test_conf);
}

SaneTestConfig::~SaneTestConfig() {
    const ScratchFolder& folder = sane_folder();
    write_text(folder / "dll.conf", "");
    write_text(folder / "test.conf", "");
}

bool RecordingNotification::image_created(AlignedImage** holder, ImageCreationService* service) {
    ReceivedImage received;
    if (take_images) {
        received.image.reset(*holder);
        *holder = nullptr;
    }
    received.image_name = service->inq_image_name();
    received.profile_path = service->inq_color_profile_path();
    images.push_back(std::move(received));
    std::size_t n = images.size();
    return n <= answers.size() ? answers[n - 1] : go_on;
}

bool RecordingNotification::image_access_failed(ImageCreationService* service) {
    failures.push_back(service->inq_error_message());
    return go_on_after_failure;
}
