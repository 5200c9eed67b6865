#pragma once
// A level made by code for the programs that run Pigmora on a display:
// three processed drawings (a ring, a box, a cross) named "demo 1" to
// "demo 3", in the level "demo.lvl" of a folder. Answers the level's path,
// empty when it could not be written.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"

// A level of three processed drawings (a ring, a box, a cross) in folder.
inline std::string write_demo_level(const std::filesystem::path& folder) {
    const std::filesystem::path level = folder / "demo.lvl";
    KRVFile file(KRVString(level.c_str()), false, false);
    file.set_string_value("Name", "demo");
    KRVFileReferenceList refs;
    const std::function<bool(int, int)> shapes[] = {
        [](int x, int y) {
            return (x - 30) * (x - 30) + (y - 30) * (y - 30) < 400 &&
                   (x - 30) * (x - 30) + (y - 30) * (y - 30) > 300;
        },
        [](int x, int y) { return x == 10 || x == 50 || y == 10 || y == 50; },
        [](int x, int y) { return x == y || x == 60 - y; }};
    int n = 0;
    for (const auto& shape : shapes) {
        ++n;
        const std::filesystem::path path = level / (std::to_string(n) + ".drw");
        auto* image = new AlignedImage(make_grey_pixmap(61, 61, shape), true, test_alignment());
        RefDrawing drawing(&image, new KRVFile(KRVString(path.c_str()), false, false), nullptr,
                           nullptr);
        drawing.set_name(KRVString(("demo " + std::to_string(n)).c_str()));
        drawing.set_dirty(true);
        if (!drawing.save()) {
            return std::string();
        }
        refs.add(
            KRVFileReference(file, KRVFile(KRVString(path.c_str()), false, false), "Drawings"));
    }
    file.set_reference_list_value("Drawings", refs);
    return file.save_kvd() ? level.string() : std::string();
}
