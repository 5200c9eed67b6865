// Checking levels and models before they open: current, newer, unreadable.
#include <gtest/gtest.h>

#include <string>

#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/PGUpdater.h"
#include "platform/drawstore/ztstore/tests/StoreFixtures.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"

using namespace store_fixtures;

namespace {

// Expected as the very start of an alert, and looked for anywhere in the text when the refusal
// goes to the error stream.
const char* const kNewer =
    "This level or model was written by a newer version of the program and cannot be opened.";
// Only the fixed opening of the message. The loop below recognises these cases by comparing
// pointers, so the table has to use this constant and not a second copy of the text.
const char* const kUnreadable = "The level or model could not be read: ";

class Updater : public StoreTest {
  protected:
    // Saves a small document in the test's folder and returns the object that wrote it. A null
    // format leaves the "Format" key out altogether, which is a different case from an empty
    // value.
    KRVFile document(const std::string& folder, const char* format) {
        KRVFile f = file_at(dir / folder);
        f.set_string_value("Name", "Walk");
        // Every level and model lists its drawings (and a model its
        // palettes); a file without them is damaged.
        f.set_reference_list_value("Drawings", KRVFileReferenceList());
        f.set_reference_list_value("Palettes", KRVFileReferenceList());
        if (format) {
            f.set_string_value("Format", format);
        }
        EXPECT_TRUE(f.save_kvd());
        return f;
    }
};

TEST_F(Updater, SkipsNewerAndUnreadableDocumentsWithTheirAlert) {
    struct Case {
        const char* name;
        const char* format;  // null: no "Format" key
        bool make;           // false: the folder does not exist
        bool skip;
        const char* alert;  // the start of the alert, null for none
    } cases[] = {
        {"no format", nullptr, true, false, nullptr},
        {"format 1", "1", true, false, nullptr},
        {"format 2", "2", true, true, kNewer},
        {"format junk", "1x", true, true, kUnreadable},
        {"missing", nullptr, false, true, kUnreadable},
        {"kvd is a folder", nullptr, false, true, kUnreadable},
    };
    // Each case gets its own scripted UI, so the count of questions starts at zero and an alert
    // from one case cannot satisfy the next.
    for (const Case& c : cases) {
        KRVScriptedUIServices ui;
        const std::string folder = std::string(c.name) + ".lvl";
        KRVFile doc = c.make ? document(folder, c.format) : file_at(dir / folder);
        if (std::string(c.name) == "kvd is a folder") {
            // A directory takes the place of the kvd file, so the name exists but cannot be read
            // as a file. This has to end like the missing document, with a skip and an alert.
            fs::create_directories(dir / folder / "kvd");
        }
        // A true result means the caller must skip the document, so the return value is compared
        // with skip directly.
        EXPECT_EQ(PGUpdater::update_if_required(&doc, false, false), c.skip) << c.name;
        if (!c.alert) {
            EXPECT_TRUE(ui.inq_questions().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(ui.inq_questions().size(), 1u) << c.name;
        const std::string said = ui.inq_questions()[0].message.str();
        // rfind with position 0 can match only at the start, so this is a prefix test. The rest of
        // the message may vary.
        EXPECT_EQ(said.rfind(c.alert, 0), 0u) << c.name << ": " << said;
        if (c.alert == kUnreadable) {
            EXPECT_NE(said.find(folder), std::string::npos) << "names the file: " << said;
        }
    }
}

TEST_F(Updater, QuietRefusalsGoToTheErrorStreamAndDocumentsAreNotTouched) {
    KRVScriptedUIServices ui;
    KRVFile doc = document("new.crm", "7");
    // Disk and memory now disagree: 7 in the saved file, 1 in the object. The refusal shows that
    // the saved value decides, and the later check for "1" shows that the caller's unsaved value
    // is not overwritten by that reading.
    doc.set_string_value("Format", "1");  // in memory only: the disk counts
    testing::internal::CaptureStderr();
    EXPECT_TRUE(PGUpdater::update_if_required(&doc, true, false));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(kNewer), std::string::npos) << err;
    EXPECT_TRUE(ui.inq_questions().empty());
    EXPECT_EQ(doc.inq_string_value("Format"), "1");
    // A null document is refused as well, so true covers "nothing to open".
    EXPECT_TRUE(PGUpdater::update_if_required(nullptr, true, false));
}

TEST_F(Updater, ModelsNamedByTheDrawingsAreCheckedOnce) {
    KRVScriptedUIServices ui;
    const fs::path a = write_model("alpha.crm", "Alpha");
    const fs::path b = write_model("beta.crm", "Beta");
    KRVFileReferenceList refs;
    const KRVFile level = file_at(dir / "walk.lvl");
    for (int i = 1; i <= 3; ++i) {
        const fs::path d = dir / "walk.lvl" / (std::to_string(i) + ".drw");
        // All three drawings name both models, which makes six mentions of two files. Without
        // removing duplicates, one bad model would raise three alerts.
        write_drawing(d, "W", {a, b});
        refs.add(KRVFileReference(level, file_at(d), "Drawings"));
    }
    std::unique_ptr<DrawingList> list = DrawingListUtils::get_drawings(&refs, false);
    EXPECT_FALSE(PGUpdater::find_and_update_models(list.get(), false, false));

    KRVFile beta = file_at(b);
    beta.read_kvd();
    beta.set_string_value("Format", "3");
    ASSERT_TRUE(beta.save_kvd());
    // The same list is checked again after beta changed on disk, so the earlier good result must
    // not be reused. The UI object spans both calls, so a total of one question also means that
    // the first pass asked nothing.
    EXPECT_TRUE(PGUpdater::find_and_update_models(list.get(), false, false));
    EXPECT_EQ(ui.inq_questions().size(), 1u) << "one alert for the model, not one per drawing";
    DrawingListUtils::release_drawings(list.get());
}

}  // namespace
