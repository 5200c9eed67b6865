#pragma once
// Helpers shared by the scene tests: a scratch folder that the test leaves
// in the working directory it found, and file queries.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/krvlib/KRVScriptedUIServices.h"
#include "tests/fixtures/ScratchFolder.h"
#include "xsheet/store_control/XSheetStoreController.h"

// A fresh folder under the system's temporary folder, removed afterwards;
// scripted alerts; the working directory and the process-wide store's mode,
// failure and hook put back at the end.
class SceneFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_old_cwd = std::filesystem::current_path();
        ASSERT_FALSE(m_folder.path().empty());
        m_dir = m_folder.path();
    }
    void TearDown() override {
        XSheetStoreController* store = inq_xs_store_control();
        store->set_file_operation_hook({});
        store->clear_failed();
        store->set_mode_flags(XSheetStoreController::ModeTrackChanges);
        store->set_tilde_saving_enabled(false);
        std::filesystem::current_path(m_old_cwd);
    }

    std::string path(const std::string& name) const { return m_dir + "/" + name; }

    static bool exists(const std::string& p) { return std::filesystem::exists(p); }
    static ino_t inode(const std::string& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // The names in folder that end in "~", or are the save marker.
    static std::vector<std::string> leftovers(const std::string& folder) {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            std::string n = e.path().filename().string();
            if (n.back() == '~' || n.rfind("Save.commit", 0) == 0) {
                found.push_back(n);
            }
        }
        return found;
    }

    KRVScriptedUIServices ui;
    ScratchFolder m_folder;
    std::string m_dir;
    std::filesystem::path m_old_cwd;
};
