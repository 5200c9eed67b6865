#pragma once
// Orvane's image reads made to stall: readers that never answer a request
// for a file, and a scene whose background is a PNG (so opening it and
// drawing it read through the reader process).

#include <QColor>
#include <QImage>
#include <QString>
#include <filesystem>
#include <string>

#include "programs/corvane/tests/CardScene.h"
#include "tests/fixtures/StalledReaders.h"

namespace orvanetest {

// Readers started from now on never answer a request for a file; each
// request is given up at the limits.
using ::StalledReaders;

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
