// Files are written under a temporary name and renamed into place.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/rasterkit/AtomicFileWrite.h"
#include "platform/rasterkit/tests/TestImages.h"

namespace fs = std::filesystem;

TEST(AtomicFileWrite, CommitReplacesTheFileWholeAndLeavesNoTemporary) {
    ScratchFolder dir;
    std::string path = dir / "out.bin";
    write_file_bytes(path, {1, 2, 3});
    {
        AtomicFileWrite w(path);
        ASSERT_TRUE(w.create());
        EXPECT_NE(w.inq_temp_path(), path);
        ASSERT_TRUE(w.write_all({9, 8, 7, 6}));
        // Until the commit the old file is untouched.
        EXPECT_EQ(read_file_bytes(path), (std::vector<std::uint8_t>{1, 2, 3}));
        ASSERT_TRUE(w.commit());
    }
    EXPECT_EQ(read_file_bytes(path), (std::vector<std::uint8_t>{9, 8, 7, 6}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(AtomicFileWrite, AbandonedWriteLeavesNothingBehind) {
    ScratchFolder dir;
    std::string path = dir / "out.bin";
    {
        AtomicFileWrite w(path);
        ASSERT_TRUE(w.create());
        ASSERT_TRUE(w.write_all({1}));
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(AtomicFileWrite, ReportsEachFailureKind) {
    ScratchFolder dir;
    {
        AtomicFileWrite w(dir / "missing/out.bin");
        EXPECT_FALSE(w.create());
        EXPECT_EQ(w.inq_failure(), AtomicFileWrite::k_cannot_create);
        EXPECT_FALSE(w.inq_error_msg().empty());
        EXPECT_FALSE(w.commit());
    }
    {
        // The final name is a folder that is not empty: rename(2) refuses.
        fs::create_directories(fs::path(dir.path()) / "taken" / "inside");
        AtomicFileWrite w(dir / "taken");
        ASSERT_TRUE(w.create());
        ASSERT_TRUE(w.write_all({1}));
        EXPECT_FALSE(w.commit());
        EXPECT_EQ(w.inq_failure(), AtomicFileWrite::k_cannot_rename);
    }
    EXPECT_TRUE(fs::is_directory(fs::path(dir.path()) / "taken" / "inside"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}
