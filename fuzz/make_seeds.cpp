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

#include "compositor/core/CNodeGraph.h"
#include "compositor/core/tests/GraphFixtures.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"
#include "platform/krvlib/tests/StreamFixtures.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splinelib/Squidge.h"
#include "platform/splinelib/tests/CurveFixtures.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NotesSubColumn.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/ScribbleLine.h"
#include "xsheet/model/XSheet.h"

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

SubColumn* add_track(Column* column, const char* name, SubColumn* track) {
    track->init_after_construction();
    track->set_header_text(name);
    column->add_sub_column(track, nullptr);
    return track;
}

Column* add_column(XSheet& sheet, const char* name) {
    auto* column = new Column();
    column->init_after_construction();
    column->set_header_text(name);
    sheet.add_column(column, nullptr);
    return column;
}

void xsheet_stream_seeds(const fs::path& dir) {
    auto write_sheet = [&](XSheet& sheet, const char* name) {
        BinOStream os;
        os.insert_with_class_hdr(&sheet);
        write_seed(dir, name, os.inq_bytes());
    };
    {
        XSheet sheet(nullptr);
        write_sheet(sheet, "empty.bin");
    }
    {
        XSheet sheet(nullptr);
        sheet.set_length(30);
        Column* column = add_column(sheet, "Layer");
        SubColumn* cels = add_track(column, "Cels", new SubColumn());
        cels->make_key(1)->inq_data()->set_string("A1");
        KeyCell* b = cels->make_key(6);
        b->inq_data()->set_string("A2");
        b->inq_data()->set_cell_ringed(true);
        b->set_target_interp_len(3);
        cels->make_key(12)->set_mode(interp_inbetween);
        cels->make_key(20);
        auto* notes =
            static_cast<NotesSubColumn*>(add_track(column, "Notes", new NotesSubColumn()));
        notes->make_key(4)->inq_data()->set_string("hold");
        auto* line = new ScribbleLine(KRVColour(1, 0, 0));
        line->add_point(Vector2(1, 2));
        line->add_point(Vector2(3, 4));
        notes->add_scribble(line);
        column->set_bg_colour(KRVColour(0.5));
        write_sheet(sheet, "tracks.bin");
    }
    {
        XSheet sheet(nullptr);
        sheet.set_length(24);
        Column* move = add_column(sheet, "Move");
        Column* inner = new Column();
        inner->init_after_construction();
        move->add_sub_column(inner, nullptr);
        for (int n : {1, 2, 5}) {
            auto* track = static_cast<NumericSubColumn*>(
                add_track(inner, "Numbers", new NumericSubColumn(n)));
            for (int f : {1, 9, 17}) {
                auto* data = dynamic_cast<BaseNumericCellData*>(track->make_key(f)->inq_data());
                Vector v(n, f * 1.5);
                data->set_value(v);
            }
            track->make_key(5);
        }
        write_sheet(sheet, "numeric.bin");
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
    xsheet_stream_seeds(out / "xsheet_stream");
    graph_stream_seeds(out / "graph_stream");
    return 0;
}
