/*
 * Runs the drawing store against a loader whose behaviour a test can steer and count. SetUp
 * registers the loader with DrawingProvider, whose loads and saves then arrive at MemoryLoader;
 * names go through real "kvd" files while colour-model maps stay in a map keyed by folder. The
 * provider and the shared palette parts keep process-wide counts, so TearDown first deletes the
 * store's objects and then compares those counts. A test must release what it holds before that
 * point.
 */
#pragma once
// The drawing store under test: a loader that keeps drawing content in
// memory (the folder holds only its "kvd"), a scratch folder per test, and
// model and drawing folders made by code. Every test checks at its end that
// nothing misused the store's counts and that no shared part leaked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/ColModMap.h"
#include "platform/drawstore/ztstore/DrawPalListUtils.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingLoader.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/FolderDrawingLoader.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/rasterkit/AlignedImage.h"

namespace store_fixtures {

namespace fs = std::filesystem;

inline KRVFile file_at(const fs::path& p) {
    return KRVFile(KRVString(p.string()), false, false);
}

// Resolves "..", "." and links even where the tail of the path does not exist yet, so two
// spellings of a folder give one key. The error_code form returns an empty path on failure instead
// of throwing.
inline std::string canonical_path(const fs::path& p) {
    std::error_code ec;
    return fs::weakly_canonical(p, ec).string();
}

// Content lives in memory; the folder's "kvd" is read and written for real.
// Unreadable folders are those without a "kvd" or listed in `unreadable`.
class MemoryLoader : public DrawingLoader {
  public:
    // Stands in for the disk: save() fills it, load() reads it, and tests may seed it before a
    // load.
    std::map<std::string, ColModMap> maps;  // by canonical folder path
    // Entries must be spelt by canonical_path, or load() will not find them.
    std::set<std::string> unreadable;
    // Holds drawing ids, not paths. Pixels are only recorded as present or absent; none are freed
    // or read.
    std::set<int> without_pixels;
    std::size_t bytes_per_drawing = 1000;
    bool fail_saves = false;
    // These count calls, so a failed load or save is included.
    int loads = 0, pixel_loads = 0, drops = 0, saves = 0;

    std::unique_ptr<Drawing> load(std::unique_ptr<KRVFile> file, ChangeMngr* undo, bool pixels,
                                  KRVString* message) override {
        ++loads;
        const std::string key = canonical_path(file->inq_local_path().str());
        // The tests run left to right: read_kvd() is tried only for a folder that is not listed as
        // unreadable and has a "kvd".
        if (unreadable.count(key) || !fs::exists(fs::path(key) / "kvd") || !file->read_kvd()) {
            *message = "Could not read drawing " + file->inq_local_path() + ": no kvd.";
            return nullptr;
        }
        // Read before file.release() below, which leaves the unique_ptr empty.
        const KRVString name = file->inq_string_value("Name");
        auto d = std::make_unique<Drawing>(nullptr, file.release(), undo, nullptr);
        d->apply_name(name);
        // count() is asked first because operator[] would insert an empty map for an unknown
        // folder.
        if (maps.count(key)) {
            d->set_colmod_map(maps[key]);
        }
        // Cleared after the name and map are applied, so a freshly loaded drawing counts as
        // unchanged whatever those calls did.
        d->set_dirty_no_inform(false);
        if (!pixels) {
            without_pixels.insert(d->inq_id());
        }
        return d;
    }
    bool load_pixels(Drawing& d, KRVString*) override {
        ++pixel_loads;
        without_pixels.erase(d.inq_id());
        return true;
    }
    bool drop_pixels(Drawing& d) override {
        ++drops;
        without_pixels.insert(d.inq_id());
        return true;
    }
    // A drawing weighs bytes_per_drawing until its pixels are dropped, then 0, which makes cache
    // sums easy to predict: three loaded drawings weigh 3000.
    std::size_t pixel_bytes(const Drawing& d) const override {
        return without_pixels.count(d.inq_id()) ? 0 : bytes_per_drawing;
    }
    bool save(Drawing& d, KRVString* message) override {
        ++saves;
        KRVFile* f = d.inq_file4readwrite();
        // Checked before anything is written, so a failed save leaves folder, map and dirty flag
        // as they were.
        if (fail_saves) {
            *message = "Could not save " + f->inq_local_path() + ": the disk is full";
            return false;
        }
        fs::create_directories(f->inq_local_path().str());
        f->set_string_value("Name", d.inq_name());
        f->set_string_value("Format", "1");
        maps[canonical_path(f->inq_local_path().str())] = *d.inq_colmod_map();
        if (!krv_write_file_atomically(f->inq_kvd_path(), f->inq_kvd_text(), message)) {
            return false;
        }
        // Reached only once the "kvd" is written; a failed write leaves the drawing dirty.
        d.set_dirty_no_inform(false);
        return true;
    }
    bool save_all(Drawing& d, KRVString* message) override { return save(d, message); }
    bool erase(Drawing& d, KRVString* message) override {
        FolderDrawingLoader builtin;
        return builtin.erase(d, message);
    }
};

// A subclass that overrides TearDown must release its own objects and then call this one.
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep test processes that run side by side apart.
        dir = fs::temp_directory_path() /
              ("ztstore_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        DrawingProvider::set_loader(&loader);
        DrawingProvider::set_cache_limit_bytes(0);
        // The report count runs on through the whole process, so each test compares against its
        // own start value.
        reports = DrawingProvider::inq_count_reports();
    }
    void TearDown() override {
        // Must precede the count checks, and runs while the loader is still registered.
        DrawingProvider::delete_our_objects();
        DrawingProvider::set_loader(nullptr);
        DrawingProvider::set_drawing_funcs(nullptr);
        DrawingProvider::set_cache_limit_bytes(0);
        // A test that provokes a misuse on purpose raises expected_reports by the number of
        // reports it causes.
        EXPECT_EQ(DrawingProvider::inq_count_reports(), reports + expected_reports)
            << "the store reported a misuse of its counts";
        EXPECT_EQ(DrawingProvider::inq_num_drawings(), 0);
        EXPECT_EQ(PalPalette::inq_num_shared(), 0);
        EXPECT_EQ(PalTemplate::inq_num_shared(), 0);
        EXPECT_EQ(PalArrangeMap::inq_num_shared(), 0);
        fs::remove_all(dir);
    }

    // A drawing folder holding only its "kvd": name and models.
    KRVFile write_drawing(const fs::path& path, const KRVString& name,
                          const std::vector<fs::path>& models = {}) {
        fs::create_directories(path);
        KRVFile f = file_at(path);
        f.set_string_value("Name", name);
        f.set_string_value("Format", "1");
        KRVFileReferenceList refs;
        // The position in this list is the index a ColModMap entry refers to: for {a, b}, a is 0
        // and b is 1.
        for (const fs::path& m : models) {
            refs.add(KRVFileReference(f, file_at(m), "Models"));
        }
        if (!models.empty()) {
            f.set_reference_list_value("Models", refs);
        }
        EXPECT_TRUE(krv_write_file_atomically(f.inq_kvd_path(), f.inq_kvd_text()));
        return f;
    }

    // A model folder with the default parts, named name.
    fs::path write_model(const std::string& folder, const KRVString& name) {
        const fs::path path = dir / folder;
        KRVFile model = file_at(path);
        // Set before the default files are made, so that the name ends up in the model's "kvd".
        model.set_string_value("Name", name);
        KRVString why;
        EXPECT_TRUE(DrawPalListUtils::create_default_model_files(&model, nullptr, &why))
            << why.str();
        return path;
    }

    // A processed drawing (fixture ring B) without a location, with a file
    // handle for the store to place.
    static Drawing* ring_drawing(ChangeMngr* undo = nullptr) {
        // The raw pointers follow the constructor's signature; the caller places the returned
        // drawing in the store, as placed_ring() does.
        auto* image = new AlignedImage(make_grey_pixmap(12, 12, ring_b), true, test_alignment());
        return new RefDrawing(&image, new KRVFile(), undo, nullptr);
    }

    fs::path dir;
    // Lives only as long as the test object, so TearDown has to unregister it from the provider.
    MemoryLoader loader;
    int reports = 0;
    int expected_reports = 0;
};

}  // namespace store_fixtures
