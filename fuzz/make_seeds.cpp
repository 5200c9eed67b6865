// Writes the seed corpora of the fuzz targets: small valid files of each
// kind, so the fuzzer starts from inputs that get past the first checks.
//
//   make_seeds <output folder>
// makes <output folder>/<target>/<seed> files.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/tests/StreamFixtures.h"
#include "platform/rasterkit/CineonEncoder.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splinelib/Squidge.h"
#include "platform/splinelib/tests/CurveFixtures.h"

namespace fs = std::filesystem;

namespace {

void write_seed(const fs::path& dir, const std::string& name,
                const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void object_stream_seeds(const fs::path& dir) {
    {
        std::unique_ptr<TNode> root = make_sample_tree();
        BinOStream os;
        os.insert_with_class_hdr(root.get());
        os << 7;
        write_seed(dir, "tree.bin", os.inq_bytes());
    }
    {
        KRVString text("texte");
        BinOStream os;
        os.insert_with_class_hdr(&text);
        os.insert_with_class_hdr(&text);
        write_seed(dir, "string_twice.bin", os.inq_bytes());
    }
    {
        TSpecialNode node("old");
        TOldSpecialWriter old_layout(&node);
        BinOStream os;
        os.claim_sys_version_for_tests(100);
        os.insert_with_class_hdr(&old_layout);
        write_seed(dir, "old_version.bin", os.inq_bytes());
    }
    {
        Fairing ease(7);
        make_ease_in_out(&ease);
        Squidge circle;
        make_circle(&circle, 100.0);
        BinOStream os;
        os.insert_with_class_hdr(&ease);
        os.insert_with_class_hdr(&circle);
        write_seed(dir, "curves.bin", os.inq_bytes());
    }
}

// Small images of each format the image readers see most, each prefixed by
// its selector byte for fuzz_image_read.cpp: the index of its extension in
// that table, plus the table's size (10) to have the 16-bit provider read it
// too. Kept tiny: the replay test reads every prefix of every seed.
void image_read_seeds(const fs::path& dir) {
    const fs::path scratch = fs::temp_directory_path() / "celvan-image-seeds";
    fs::create_directories(scratch);
    KRVPixmap rgba(8, 6, kPixTypeRGBA8);
    KRVPixmap grey16(5, 4, kPixTypeGrey16);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            rgba.set_pixel(x, y, KRVColour(x / 7.0, y / 5.0, 0.5, (x + y) % 3 ? 1.0 : 0.5));
            grey16.set_pixel(x % 5, y % 4, KRVColour((x + y) / 12.0));
        }
    }
    rgba.set_dpi(150, 1);
    auto view = [](const KRVPixmap& p) {
        return RasterBuffer(p.inq_data_RO(), p.inq_width(), p.inq_height(),
                            p.inq_samples_per_pixel(), p.inq_bits_per_sample(),
                            static_cast<std::size_t>(p.inq_bytes_per_row()));
    };
    auto add = [&](const std::string& name, std::uint8_t ext_index, const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes{ext_index};
        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
        write_seed(dir, name, bytes);
    };
    struct Written {
        const char* name;
        const char* format;
        const char* compression;
        const KRVPixmap* pixmap;
        std::uint8_t ext_index;
    };
    const Written written[] = {
        {"rgba_lzw.tif", "tiff", "lzw", &rgba, 10}, {"grey16.tif", "tiff", "none", &grey16, 0},
        {"rgba.png", "png", "zip", &rgba, 11},      {"rgb.jpg", "jpeg", "jpeg", &rgba, 2},
        {"rgba.tga", "targa", "none", &rgba, 3},    {"rgba.exr", "openexr", "zip", &rgba, 16},
        {"rgba.bmp", "bmp", "none", &rgba, 7},
    };
    for (const Written& w : written) {
        fs::path file = scratch / w.name;
        ImageFileAccess::WriteOptions options;
        options.compression = w.compression;
        std::string message;
        if (ImageFileAccess::write_image(w.format, file.string(), view(*w.pixmap), options,
                                         message)) {
            add(w.name, w.ext_index, file);
        } else {
            std::cerr << "make_seeds: " << w.name << ": " << message << "\n";
        }
    }
    std::vector<std::uint8_t> cineon;
    std::string message;
    if (CineonEncoder::encode(view(rgba), 1, cineon, message)) {
        cineon.insert(cineon.begin(), 4);
        write_seed(dir, "rgba.cin", cineon);
    }
    // A tiled, mipmapped TIFF with small tiles, as tiled saves write them.
    fs::path file = scratch / "tiled.ttif";
    ImageFileAccess::WriteOptions options;
    options.compression = "lzw";
    auto fetch = [](int level, int x0, int y0, int x1, int y1, std::uint8_t* dest,
                    std::size_t row_bytes) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                std::uint8_t* p = dest + (y - y0) * row_bytes + (x - x0) * 3;
                p[0] = static_cast<std::uint8_t>(x * 20 + level);
                p[1] = static_cast<std::uint8_t>(y * 30);
                p[2] = 128;
            }
        }
        return true;
    };
    if (ImageFileAccess::write_tiled_tiff(file.string(), 20, 12, 3, 8, 16, options, fetch, nullptr,
                                          message)) {
        add("tiled.ttif", 8, file);
    }
    fs::remove_all(scratch);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_seeds <output folder>\n";
        return 2;
    }
    fs::path out(argv[1]);
    object_stream_seeds(out / "object_stream");
    image_read_seeds(out / "image_read");
    return 0;
}
