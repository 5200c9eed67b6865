#pragma once
// Orvane's image reads made to stall: readers that never answer a request
// for a file, and a scene whose background is a PNG (so opening it and
// drawing it read through the reader process).

#include <QColor>
#include <QImage>
#include <QString>
#include <filesystem>
#include <string>

#include "platform/rasterkit/ImageReaderProcess.h"
#include "programs/corvane/tests/CardScene.h"

namespace orvanetest {

// Readers started from now on never answer a request for a file; each
// request is given up at the limits. Undone when it goes.
class StalledReaders {
  public:
    StalledReaders(double open_seconds, double read_seconds) {
        ImageReaderProcess::use_trial_reader_for_tests("stall");
        ImageReaderProcess::stop_all_for_tests();
        ImageReaderProcess::set_time_limits(open_seconds, read_seconds);
    }
    ~StalledReaders() {
        ImageReaderProcess::use_trial_reader_for_tests("");
        ImageReaderProcess::stop_all_for_tests();
        ImageReaderProcess::set_time_limits(0, 0);
    }
    StalledReaders(const StalledReaders&) = delete;
    StalledReaders& operator=(const StalledReaders&) = delete;
};

inline std::string write_png(const std::filesystem::path& path, QColor colour) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(QString::fromStdString(path.string()), "PNG") ? path.string() : "";
}

// The card scene with a PNG background, in a folder of its own.
inline std::string png_scene(const std::filesystem::path& folder, QColor colour) {
    std::filesystem::create_directories(folder);
    const std::string png = write_png(folder / "background.png", colour);
    return png.empty() ? "" : corvane_test::save_card_scene(folder, {{0, 0, 1}, true, 2, {png}});
}

}  // namespace orvanetest
