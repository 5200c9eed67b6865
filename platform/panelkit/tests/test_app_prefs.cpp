// Preferences kept by the application, and pages opened in the web browser.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "AppTestFixtures.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVPrefs.h"

using namespace apptest;

namespace apptest {

// A program's preferences: one value after the framework's part.
class TesterPrefs : public KRVPrefs {
  public:
    // A new object has equal current and saved values, so by itself it asks for no save.
    TesterPrefs() = default;
    // Reads in the order in which storer writes: the framework's part first, then the columns.
    // Both must change together, or later values are read from the wrong place.
    explicit TesterPrefs(KRVIStream& is) : KRVPrefs(is) {
        is >> m_columns;
        // What was just read is by definition what is stored, so a loaded object does not ask to
        // be saved.
        m_saved = m_columns;
    }
    KRV_DECLARE_PERSISTENT(TesterPrefs)
    void storer(KRVOStream& os) override {
        KRVPrefs::storer(os);
        os << m_columns;
        // Writing brings the saved copy up to date, which is what makes requires_save false
        // afterwards.
        m_saved = m_columns;
    }
    bool requires_save() const override {
        // The framework's own settings count too, so a change in either part calls for a save.
        return KRVPrefs::requires_save() || m_columns != m_saved;
    }
    int m_columns = 5;
    int m_saved = 5;
};

KRV_DEFINE_PERSISTENT(TesterPrefs, "KRVPrefs", 1)

}  // namespace apptest

TEST_F(AppTest, PreferencesSaveAndLoadBackTheProgramsOwnClass) {
    TesterPrefs::inq_class_descriptor_s();
    // Clears what an earlier run may have left, so that the first load finds nothing.
    std::filesystem::remove_all(app->inq_preferences_path().get_path().str());
    auto* prefs = new TesterPrefs;
    app->set_preferences(prefs);
    EXPECT_FALSE(app->load_preferences());  // nothing stored yet
    // A load that finds nothing keeps the very same object in use.
    EXPECT_EQ(app->inq_preferences(), prefs);

    prefs->m_columns = 12;
    prefs->set_checkpoint_freq(10);
    prefs->set_default_unit(krv_unit_centimeters);
    EXPECT_TRUE(prefs->requires_save());
    ASSERT_TRUE(app->save_preferences());
    EXPECT_FALSE(prefs->requires_save());
    const std::string path = app->inq_preferences_path().str();
    EXPECT_TRUE(std::filesystem::exists(path));
    // No temporary file may be left beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_NE(path.find("/Tester/Tester.prefs"), std::string::npos);

    // The new object holds 5 columns, so the 12 checked below must come from the file.
    app->set_preferences(new TesterPrefs);
    ASSERT_TRUE(app->load_preferences());
    // The cast succeeds only if loading created the program's own class. A plain KRVPrefs would
    // give null.
    auto* loaded = dynamic_cast<TesterPrefs*>(app->inq_preferences());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_columns, 12);
    EXPECT_EQ(loaded->get_checkpoint_freq(), 10);
    EXPECT_EQ(loaded->inq_default_unit(), krv_unit_centimeters);
    EXPECT_FALSE(loaded->requires_save());
}

TEST_F(AppTest, DamagedPreferencesAreReportedAndTheCurrentOnesKept) {
    TesterPrefs::inq_class_descriptor_s();
    auto* prefs = new TesterPrefs;
    prefs->m_columns = 7;
    app->set_preferences(prefs);
    ASSERT_TRUE(app->save_preferences());
    const std::string path = app->inq_preferences_path().str();
    // Cuts three bytes off the end, so the data stops before the last value is complete.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 3);
    EXPECT_FALSE(app->load_preferences());
    // Compares the pointer: the object in use was not exchanged for a half-read one.
    EXPECT_EQ(app->inq_preferences(), prefs);
    ASSERT_FALSE(harness->ui().inq_questions().empty());
    EXPECT_EQ(harness->ui().inq_questions().back().title, "File Error");
}

TEST(PrefsTest, AStoredUnitOutsideTheKnownOnesReadsAsFields) {
    KRVPrefs written;
    // An unusual value, so that its bytes can be found again in the written data.
    written.set_checkpoint_freq(0x5A5A);
    written.set_default_unit(krv_unit_inches);
    BinOStream os;
    os.insert_with_class_hdr(&written);
    std::vector<std::uint8_t> bytes = os.inq_bytes();
    // The two ints of the part: tag 1 and four bytes each.
    const std::vector<std::uint8_t> part{1, 0x5A, 0x5A, 0, 0, 1, 2, 0, 0, 0};
    // Offset 0 is a tag, 1 to 4 are the frequency with the low byte first, 5 is the second tag,
    // and 6 is the low byte of the unit. Overwriting offset 6 therefore changes the unit from 2 to
    // 99 and nothing else.
    auto at = std::search(bytes.begin(), bytes.end(), part.begin(), part.end());
    ASSERT_NE(at, bytes.end());
    {
        // The untouched bytes are read first, which shows that the later difference comes from the
        // changed byte alone.
        KRVIStream is(bytes);
        std::unique_ptr<KRVPrefs> read(KRVPrefs::read_from(is));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->inq_default_unit(), krv_unit_inches);
        EXPECT_EQ(read->get_checkpoint_freq(), 0x5A5A);
    }
    *(at + 6) = 99;
    KRVIStream is(bytes);
    std::unique_ptr<KRVPrefs> read(KRVPrefs::read_from(is));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->inq_default_unit(), krv_unit_fields);
    KRVPrefs odd;
    odd.set_default_unit(99);
    // The setter treats an unknown unit as the reader does, so 99 cannot get in by either way.
    EXPECT_EQ(odd.inq_default_unit(), krv_unit_fields);
}

TEST_F(AppTest, WebPagesOpenInTheBrowserWithTheirPathEscaped) {
    KRVDefaults::set_app_name("Tester");
    // The %s marks where the escaped path goes. The address without one gets the path appended as
    // "?path=".
    ASSERT_TRUE(KRVDefaults::set_default("OpenCoverSheet", "https://studio/cover?scene=%s&v=1"));
    ASSERT_TRUE(KRVDefaults::set_default("OpenPlain", "https://studio/sheet"));
    ASSERT_TRUE(app->call_web_browser("OpenCoverSheet", "/shows/ep 1/shot;rm -rf.scene"));
    ASSERT_EQ(app->started.size(), 1u);
    ASSERT_EQ(app->started[0].size(), 2u);
    // Only the inserted path is escaped: its spaces become %20 and its semicolon %3B, while the
    // slashes and the address's own "&v=1" stay.
    EXPECT_EQ(app->started[0][1],
              "https://studio/cover?scene=/shows/ep%201/shot%3Brm%20-rf.scene&v=1");
    EXPECT_EQ(KRVApp_PBC::web_address_for("OpenPlain", "/a b"), "https://studio/sheet?path=/a%20b");
    // No page set for the key: the user is told, nothing starts.
    EXPECT_FALSE(app->call_web_browser("OpenNothing", "/x"));
    // Still the one start from before, so the failed call launched nothing.
    EXPECT_EQ(app->started.size(), 1u);
    EXPECT_TRUE(harness->ui().inq_questions().back().message.contains("OpenNothing"));
}
