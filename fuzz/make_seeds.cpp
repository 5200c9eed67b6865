// Writes the seed corpora of the fuzz targets: small valid files of each
// kind, so the fuzzer starts from inputs that get past the first checks.
//
//   make_seeds <output folder>
// makes <output folder>/<target>/<seed> files.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "compositor/core/CNodeGraph.h"
#include "compositor/core/tests/GraphFixtures.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/tests/StreamFixtures.h"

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
        TNode root("root");
        root.where = TPoint(1, 2, "p");
        TNode* a = root.add_child(new TNode("a"));
        auto* s = new TSpecialNode("s");
        root.add_child(s);
        a->partner = s;
        s->partner = &root;
        BinOStream os;
        os.insert_with_class_hdr(&root);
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
}

// A graph with groups, a macro and several connections on one channel, in
// the current layout and in the older layouts the reader still takes.
void graph_stream_seeds(const fs::path& dir) {
    register_test_types();
    CNodeGraph graph(nullptr);
    build_test_scene(graph);
    {
        BinOStream os;
        os.insert_with_class_hdr(&graph);
        write_seed(dir, "scene.bin", os.inq_bytes());
    }
    for (int version : {91, 110, 138, 145}) {
        write_seed(dir, "scene_" + std::to_string(version) + ".bin",
                   LegacyGraphWriter(version, true).write(&graph));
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
    graph_stream_seeds(out / "graph_stream");
    return 0;
}
