/*
 * Tests the table of image and naming services and the small file that keeps the current choice of
 * each. In the table made by fill, index 0 of each kind is the fallback, so tests choose index 1
 * to tell a choice read from the file from the default. write_strings and read_table_strings
 * handle the file without the table, which checks its layout independently: image service, the
 * word "Obsoleted", naming service. Services are added before read_current, so that the names in
 * the file can be matched to them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/GeneralIStream.h"
#include "platform/naming/BrowserNamingService.h"
#include "platform/naming/ImageCreationService.h"
#include "scan/folvane/FVServiceTable.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

// Only the name matters to these tests; create_images makes nothing and returns false.
class NamedImageService : public ImageCreationService {
  public:
    explicit NamedImageService(std::string name) : m_name(std::move(name)) {}
    KRVString inq_name() const override { return m_name; }
    bool can_create_multiple_images() const override { return false; }
    bool create_images(DisEnableCallBack*, ImageCreationNotification*, ImageCreationParams*,
                       ImageNameCallback) override {
        return false;
    }

  private:
    std::string m_name;
};

class NamedNamingService : public BrowserNamingService {
  public:
    explicit NamedNamingService(std::string name) : m_name(std::move(name)) {}
    KRVString inq_name() const override { return m_name; }

  private:
    std::string m_name;
};

// The table Folvane sets up: Scan, Open File, and the one naming service.
void fill(FVServiceTable& table) {
    table.add_image_service(std::make_unique<NamedImageService>("Scan"));
    table.add_image_service(std::make_unique<NamedImageService>("Open File"));
    table.add_naming_service(std::make_unique<BrowserNamingService>());
    table.add_naming_service(std::make_unique<NamedNamingService>("Other Names"));
}

std::vector<std::string> read_table_strings(const std::string& path) {
    GeneralIStream is(path.c_str());
    std::vector<std::string> out;
    for (int i = 0; i < 3; ++i) {
        KRVObject* o = is.read_object(KRVString::inq_class_descriptor_s());
        auto* s = dynamic_cast<KRVString*>(o);
        out.push_back(s ? s->str() : "<none>");
        // The object read belongs to the caller; deleting a null one does nothing.
        delete o;
    }
    EXPECT_EQ(is.inq_error_state(), krv_stream_ok);
    return out;
}

// Each string goes out with its class header, which read_object needs to know what to create. This
// lets a test store names the table itself would not write.
void write_strings(const std::string& path, const std::vector<std::string>& texts) {
    BinOStream os(path.c_str(), 1, -1);
    std::vector<KRVString> strings(texts.begin(), texts.end());
    for (KRVString& s : strings) {
        os.insert_with_class_hdr(&s);
    }
    ASSERT_TRUE(os.close_stream());
}

}  // namespace

// Neither the file nor its Folvane folder exists yet. A missing file counts as a successful read
// with default choices, and write_current has to make the folder.
TEST(FVServiceTable, MissingFileGivesFirstOfEachAndIsWrittenWithObsoleted) {
    ScratchFolder dir;
    const std::string path = dir.path() + "/Folvane/Folvane.current.services";
    FVServiceTable table;
    fill(table);
    EXPECT_TRUE(table.read_current(path));
    EXPECT_EQ(table.inq_current_image_service()->inq_name().str(), "Scan");
    EXPECT_EQ(table.inq_current_naming_service()->inq_name().str(), "Enter Names");
    ASSERT_TRUE(table.write_current(path));
    EXPECT_EQ(read_table_strings(path),
              (std::vector<std::string>{"Scan", "Obsoleted", "Enter Names"}));
}

TEST(FVServiceTable, ChoiceSurvivesARun) {
    ScratchFolder dir;
    const std::string path = dir.path() + "/s";
    {
        FVServiceTable table;
        fill(table);
        table.set_current_image(1);
        table.set_current_naming(1);
        ASSERT_TRUE(table.write_current(path));
    }
    FVServiceTable table;
    fill(table);
    EXPECT_TRUE(table.read_current(path));
    EXPECT_EQ(table.inq_current_image(), 1);
    EXPECT_EQ(table.inq_current_naming(), 1);
}

TEST(FVServiceTable, FilesNamingUnknownOrNothingGiveTheFirst) {
    // The two choices are resolved separately: an unknown image service falls back to 0 while
    // "Other Names" beside it still gives 1. "Null" matches no service, so the second file gives 0
    // for both.
    const std::vector<std::vector<std::string>> files = {
        {"Hand Scanner", "Obsoleted", "Other Names"},
        {"Null", "Obsoleted", "Null"},
    };
    for (const auto& texts : files) {
        ScratchFolder dir;
        const std::string path = dir.path() + "/s";
        write_strings(path, texts);
        FVServiceTable table;
        fill(table);
        EXPECT_TRUE(table.read_current(path));
        EXPECT_EQ(table.inq_current_image(), 0) << texts[0];
        EXPECT_EQ(table.inq_current_naming(), texts[2] == "Other Names" ? 1 : 0);
    }
}

// Both stored names stand at index 1, so a choice taken from a half-read file would show as 1
// instead of 0.
TEST(FVServiceTable, DamagedFileIsReportedAndGivesTheFirst) {
    ScratchFolder dir;
    const std::string good = dir.path() + "/good";
    write_strings(good, {"Open File", "Obsoleted", "Other Names"});
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 4u);
    // Every length short of the whole file is tried. A cut of 0 leaves an empty file, which is
    // reported as damaged, unlike a missing one.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::string path = dir.path() + "/cut";
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the table reads them.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, cut);
        FVServiceTable table;
        fill(table);
        EXPECT_FALSE(table.read_current(path)) << cut;
        EXPECT_EQ(table.inq_current_image(), 0) << cut;
        EXPECT_EQ(table.inq_current_naming(), 0) << cut;
    }
}

// Sixteen services fill the table at indexes 0 to 15; the next one gets -1 and can't be found by
// name afterwards.
TEST(FVServiceTable, SeventeenthServiceIsIgnored) {
    FVServiceTable table;
    for (int i = 0; i < FVServiceTable::k_max_services; ++i) {
        EXPECT_EQ(
            table.add_image_service(std::make_unique<NamedImageService>("S" + std::to_string(i))),
            i);
    }
    EXPECT_EQ(table.add_image_service(std::make_unique<NamedImageService>("S16")), -1);
    EXPECT_EQ(table.inq_image_count(), 16);
    EXPECT_EQ(table.find_image_service("S16"), -1);
}

TEST(FVServiceTable, UnwritableFileLeavesTheOldOne) {
    ScratchFolder dir;
    const std::string blocker = dir.path() + "/file";
    // This plain file stands where write_current would need a folder.
    std::ofstream(blocker) << "x";
    FVServiceTable table;
    fill(table);
    // There is no such file, so the table holds its default choices when it is asked to write.
    table.read_current(dir.path() + "/none");
    // The folder part is a plain file: nothing can be made under it.
    EXPECT_FALSE(table.write_current(blocker + "/Folvane.current.services"));
    std::ifstream in(blocker);
    std::string text;
    in >> text;
    // The failed write must not have replaced or emptied the file in its way.
    EXPECT_EQ(text, "x");
}
