#pragma once
// Shared pieces of Tessary's tests: pixmaps and sections made by code, a
// started Tessary under the test harness, and small helpers over the
// scripted user-interface services.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "scan/tessary/TessaryApp_qt.h"
#include "tests/fixtures/ScratchFolder.h"

class ImageSection;
class KRVPixmap;
class TiledMipMap;

namespace tsytest {

// A pixmap whose sample s of pixel (x, y) (x right, y counted from the top
// row) is value(x, y, s), at dpi dots per inch.
KRVPixmap* make_pixmap(int width, int height, int spp, int bps, double dpi,
                       const std::function<int(int x, int y, int s)>& value);
// The same with every colour sample `grey` and alpha (when there is one)
// full.
KRVPixmap* flat_pixmap(int width, int height, int spp, int bps, double dpi, int grey);
TiledMipMap* tiled(KRVPixmap* pixmap);

// Sample s of pixel (x, y) of a pixmap (y from the top row).
int sample(const KRVPixmap& pixmap, int x, int y, int s);

// Tessary as a test drives it: records the exit it asks for instead of
// leaving an event loop; with quit_answer set, a request to quit (Ctrl+Q,
// the main frame's close) is answered by it instead of the program.
class TestTessary : public TessaryApp {
  public:
    void request_exit(int code) override {
        exit_codes.push_back(code);
        TessaryApp::request_exit(code);
    }
    bool about_to_terminate() override {
        return quit_answer ? quit_answer() : TessaryApp::about_to_terminate();
    }
    std::vector<int> exit_codes;
    std::function<bool()> quit_answer;
};

// A settings folder of its own (CELVAN_HOME) for the object's life, so that
// what one test saves (preferences, the orientation file) never reaches
// another.
class ScopedSettings {
  public:
    ScopedSettings() : m_env("CELVAN_HOME", m_folder.path().c_str()) {}

  private:
    ScratchFolder m_folder;
    ScopedEnv m_env;
};

// A harness and a started Tessary (with its splice window) in a settings
// folder of their own, torn down in order.
class TessaryTest : public ::testing::Test {
  protected:
    ScopedSettings settings;
    void SetUp() override;
    void TearDown() override;

    KRVScriptedUIServices& ui() { return harness->ui(); }
    // The messages of the alerts asked so far.
    std::vector<std::string> alert_messages() const;

    std::unique_ptr<KRVAppTestHarness> harness;
    std::unique_ptr<TestTessary> app;
};

}  // namespace tsytest
