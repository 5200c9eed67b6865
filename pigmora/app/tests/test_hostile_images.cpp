// Opening a level where a drawing's greyscale is a file others handed us
// (a GIF claiming gigabytes under the greyscale's name, a TIFF of a
// compression no reader knows, a Cineon file cut short, an SGI file whose
// row overruns its image, a cut progressive JPEG, ...): the drawing is
// named as damaged with the reader's reason, the others open, and nothing
// is written over it. The GIFs used to end Pigmora.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/PGDocumentFns.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "tests/fixtures/BuildPaths.h"
#include "tests/fixtures/HostileImageFiles.h"
#include "tests/fixtures/ImageRefusal.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

using app_fixtures::ensure_qt;

KRVFile file_at_hostile_images(const fs::path& p) {
    return KRVFile(KRVString(p.c_str()));
}

// A level of two processed ring drawings, "run 1" and "run 2".
fs::path write_level_hostile_images(const fs::path& folder) {
    const fs::path level = folder / "run.lvl";
    KRVFile file = file_at_hostile_images(level);
    file.set_string_value("Name", "run");
    KRVFileReferenceList drawings;
    for (int i = 1; i <= 2; ++i) {
        const fs::path path = level / (std::to_string(i) + ".drw");
        auto* image = new AlignedImage(make_grey_pixmap(12, 12, ring_b), true, test_alignment());
        RefDrawing drawing(&image, new KRVFile(KRVString(path.c_str()), false, false), nullptr,
                           nullptr);
        drawing.set_name(KRVString(("run " + std::to_string(i)).c_str()));
        drawing.set_dirty(true);
        EXPECT_TRUE(drawing.save());
        drawings.add(KRVFileReference(file, file_at_hostile_images(path), "Drawings"));
    }
    file.set_reference_list_value("Drawings", drawings);
    EXPECT_TRUE(file.save_kvd());
    return level;
}

// The greyscale file of a drawing folder.
fs::path grey_of(const fs::path& drawing) {
    for (const auto& e : fs::directory_iterator(drawing)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("grey.", 0) == 0 && e.path().extension() == ".tif") {
            return e.path();
        }
    }
    ADD_FAILURE() << "no greyscale in " << drawing;
    return {};
}

std::vector<char> contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(PigmoraHostileImages, ADrawingWhoseGreyscaleIsHostileIsNamedAsDamaged) {
    ensure_qt();
    std::vector<hostile_images::File> files = hostile_images::files();
    files.push_back({"abort-3196.dpx", {}});
    files.push_back({"slow-2050.dpx", {}});
    for (const hostile_images::File& f : files) {
        SCOPED_TRACE(f.name);
        ScratchFolder folder;
        const fs::path level = write_level_hostile_images(folder.path());
        const fs::path grey = grey_of(level / "2.drw");
        if (f.bytes.empty()) {
            fs::copy_file(celvan_test::source_path("platform/rasterkit/tests/data/") + f.name, grey,
                          fs::copy_options::overwrite_existing);
        } else {
            ASSERT_TRUE(hostile_images::write_file(grey.string(), f.bytes));
        }
        const std::vector<char> bytes_before = contents(grey);
        ChangeMngr undo{20};
        KRVScriptedUIServices ui;
        ui.queue_alert_answer(0);
        PGBrowserWindow_PBC* window = open_document(new KRVFile(file_at_hostile_images(level)),
                                                    &undo, true, false, false, 7, nullptr, 1, 1);
        ASSERT_NE(window, nullptr);
        // One alert names the drawing, its greyscale and the reader's reason.
        std::string reason = image_refusal(grey.string());
        ASSERT_FALSE(reason.empty());
        ImageFileInfo info;
        std::string header;
        if (ImageFileAccess::open_image(grey.string(), info, header)) {
            // A header that reads, but not as a greyscale TIFF (the SGI
            // file), is refused before its pixels are decoded.
            reason = "Could not read '" + grey.string() + "': it is not an 8-bit greyscale TIFF";
        }
        // The file is named once, before the reader's own reason.
        const std::string named = "Could not read '" + grey.string() + "': ";
        ASSERT_EQ(reason.rfind(named, 0), 0u) << reason;
        reason.erase(0, named.size());
        ASSERT_EQ(ui.inq_questions().size(), 1u);
        EXPECT_EQ(ui.inq_questions()[0].title.str(), "Damaged Drawings");
        EXPECT_EQ(ui.inq_questions()[0].message.str(),
                  "These drawings could not be read and are left as they are:\n'run 2': "
                  "Could not read " +
                      grey.string() + ": " + reason);
        EXPECT_EQ(window->inq_doc()->inq_drawing_list()->size(), 2);
        delete window;
        DrawingProvider::delete_our_objects();
        EXPECT_EQ(contents(grey), bytes_before) << "nothing written over the damaged drawing";
    }
}
