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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_seeds <output folder>\n";
        return 2;
    }
    fs::path out(argv[1]);
    object_stream_seeds(out / "object_stream");
    return 0;
}
