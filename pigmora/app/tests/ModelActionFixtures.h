#pragma once
// Colour models and levels on disk, opened in browser windows as the
// program opens them, for the tests of the palette, model and drawing
// actions.

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGDocumentFns.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/ZtColModRefWindow_qt.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/DrawPalListUtils.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/panelkit/KRVAutoUpdate.h"
#include "tests/fixtures/ScratchFolder.h"

namespace model_fixtures {

namespace fs = std::filesystem;

using app_fixtures::ensure_qt;

inline KRVFile file_at(const fs::path& p) {
    return KRVFile(KRVString(p.c_str()));
}

inline fs::path write_model(const fs::path& folder, const char* name) {
    const fs::path path = folder / (std::string(name) + ".crm");
    KRVFile model = file_at(path);
    model.set_string_value("Name", name);
    KRVString why;
    EXPECT_TRUE(DrawPalListUtils::create_default_model_files(&model, nullptr, &why)) << why.str();
    return path;
}

// A model as above whose Default Ink (the colour of every line of a
// drawing that uses it) shows ink.
inline fs::path write_model(const fs::path& folder, const char* name, const KRVColour& ink) {
    const fs::path path = write_model(folder, name);
    PalPalette* painters =
        PalPalette::get_palette(file_at(path / "painters.pal"), nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(painters, nullptr);
    if (painters != nullptr) {
        painters->set_mapping_no_undo(255, VisualAttribute(VisualAttribute::constant, ink));
        painters->set_dirty(true);
        KRVString why;
        EXPECT_TRUE(painters->save(&why)) << why.str();
        PalPalette::release_palette(painters);
    }
    return path;
}

// Drawing n ("<n>.drw") of the level on disk gets the models, added in
// order (keys 1, 2, ...), and is saved.
inline void add_models(const fs::path& level, int n, const std::vector<fs::path>& models) {
    const KRVFile drawing_file = file_at(level / (std::to_string(n) + ".drw"));
    const int id = DrawingProvider::get_drawing(drawing_file, true);
    for (const fs::path& m : models) {
        EXPECT_GT(DrawPalListUtils::add_colour_model(id, file_at(m)), 0);
    }
    EXPECT_TRUE(DrawingProvider::lock(id)->save());
    DrawingProvider::unlock(id);
    DrawingProvider::release_drawing(drawing_file);
}

// count ring drawings saved in folder ("<i>.drw", named "<name> <i>"), as
// the list of references file (a level or model in folder) holds them.
inline KRVFileReferenceList write_ring_drawings(const KRVFile& file, const fs::path& folder,
                                                const char* name, int count) {
    KRVFileReferenceList drawings;
    for (int i = 1; i <= count; ++i) {
        const fs::path path = folder / (std::to_string(i) + ".drw");
        auto* image = new AlignedImage(make_grey_pixmap(12, 12, ring_b), true, test_alignment());
        RefDrawing drawing(&image, new KRVFile(KRVString(path.c_str()), false, false), nullptr,
                           nullptr);
        drawing.set_name(KRVString((std::string(name) + " " + std::to_string(i)).c_str()));
        drawing.set_dirty(true);
        EXPECT_TRUE(drawing.save());
        drawings.add(KRVFileReference(file, file_at(path), "Drawings"));
    }
    return drawings;
}

// A level of count processed ring drawings named "<name> <i>", each using
// the models given (added in order: keys 1, 2, ...).
inline fs::path write_level(const fs::path& folder, const char* name, int count,
                            const std::vector<fs::path>& models = {}) {
    const fs::path level = folder / (std::string(name) + ".lvl");
    KRVFile file = file_at(level);
    file.set_string_value("Name", name);
    file.set_reference_list_value("Drawings", write_ring_drawings(file, level, name, count));
    EXPECT_TRUE(file.save_kvd());
    for (int i = 1; i <= count && !models.empty(); ++i) {
        add_models(level, i, models);
    }
    return level;
}

inline PGBrowserWindow_PBC* open(const fs::path& path, ChangeMngr* undo) {
    return open_document(new KRVFile(file_at(path)), undo, true, false, false, 5, nullptr, 1, 1);
}

// Every browser closed at the end, and the stores given everything back.
class ActionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensure_qt();
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(-1, -1, -1);
    }
    void TearDown() override {
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(-1, -1, -1);
        while (!PGBrowserWindow_PBC::inq_open_windows().empty()) {
            delete PGBrowserWindow_PBC::inq_open_windows().back();
        }
        PalWin::delete_window();
        ZtColModRefWindow::delete_window();
        EXPECT_EQ(KRVAutoUpdate::inq_system_auto_update()->inq_count(), 0u);
        DrawingProvider::delete_our_objects();
        EXPECT_EQ(DrawingProvider::inq_num_drawings(), 0);
        EXPECT_EQ(PalPalette::inq_num_shared(), 0);
        EXPECT_EQ(PalTemplate::inq_num_shared(), 0);
        EXPECT_EQ(PalArrangeMap::inq_num_shared(), 0);
    }
    static void make_current(int id) {
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(id, -1, -1);
    }
    fs::path dir() const { return fs::path(scratch.path()); }

    ScratchFolder scratch;
    ChangeMngr undo{20};
};

}  // namespace model_fixtures
