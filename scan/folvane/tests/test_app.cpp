// Folvane's start-up: the service menus, the services current after a first
// run or a remembered one, and the service and pegging command ranges.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/GeneralIStream.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/naming/BrowserNamingService.h"
#include "platform/naming/ImageCreationService.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/rasterkit/CMSBitmapProvider.h"
#include "platform/rasterkit/ColourManager.h"
#include "scan/folvane/DisEnableKRVApp.h"
#include "scan/folvane/FVApp_qt.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

std::vector<std::string> read_strings(const std::string& path) {
    GeneralIStream is(path.c_str());
    std::vector<std::string> out;
    for (int i = 0; i < 3; ++i) {
        KRVObject* o = is.read_object(KRVString::inq_class_descriptor_s());
        auto* s = dynamic_cast<KRVString*>(o);
        out.push_back(s ? s->str() : "<none>");
        delete o;
    }
    return out;
}

// GoogleTest builds a new fixture for each test, so every test starts with a home of its own,
// while several application runs inside one test share it and see each other's files.
class FolvaneStartUp : public ::testing::Test {
  protected:
    ScratchFolder home;
    // Must stay declared after home: members are initialised in declaration order, and this one
    // needs the folder's path. It is also destroyed first, before the folder object.
    ScopedEnv env{"CELVAN_HOME", home.path().c_str()};
};

}  // namespace

TEST_F(FolvaneStartUp, FirstRunOffersEveryServiceAndRemembersTheFirst) {
    KRVAppTestHarness harness;
    FVApp app;
    ASSERT_TRUE(harness.start(app));
    // A missing services file is a normal first run, so the user is told nothing.
    EXPECT_TRUE(harness.ui().inq_questions().empty());
    EXPECT_EQ(app.inq_menu_item_text(2400).str(), "Scan");
    EXPECT_EQ(app.inq_menu_item_text(2401).str(), "Open File");
    EXPECT_EQ(app.inq_menu_item_text(2500).str(), "Enter Names");
    // The placeholders of both service menus are gone.
    EXPECT_EQ(app.inq_menu_item_text(1).str(), "");
    ASSERT_NE(app.inq_current_image_creation_service(), nullptr);
    EXPECT_EQ(app.inq_current_image_creation_service()->inq_name().str(), "Scan");
    EXPECT_EQ(app.inq_current_name_creation_service()->inq_name().str(), "Enter Names");
    ASSERT_TRUE(app.write_current_services());
    // The strings are compared in file order: image service, the fixed middle word, naming
    // service.
    EXPECT_EQ(read_strings(FVApp_PBC::inq_current_services_path().str()),
              (std::vector<std::string>{"Scan", "Obsoleted", "Enter Names"}));
    // System colour 1 is current and the default; images go through the
    // colour management without a monitor profile.
    const CurrLColManager* colours = CurrLColManager::inq_sysmanager();
    EXPECT_EQ(colours->inq_currlcol().inq_template(), SysPalTemplate::inq_syspal_template());
    EXPECT_EQ(colours->inq_currlcol().inq_index(), 1);
    EXPECT_EQ(colours->inq_default_tcol().inq_index(), 1);
    EXPECT_TRUE(CMSBitmapProvider::inq_is_installed());
    EXPECT_FALSE(inq_colour_manager()->inq_has_output_profile());
}

TEST_F(FolvaneStartUp, ChosenServiceIsCurrentInTheNextRun) {
    {
        KRVAppTestHarness harness;
        FVApp app;
        ASSERT_TRUE(harness.start(app));
        // Image service ids count up from 2400, so 2401 is index 1.
        EXPECT_TRUE(harness.choose_menu_item(2401));
        EXPECT_EQ(app.inq_current_image_creation_service()->inq_name().str(), "Open File");
        ASSERT_TRUE(app.write_current_services());
    }
    KRVAppTestHarness harness;
    FVApp app;
    ASSERT_TRUE(harness.start(app));
    // Index 1 proves the file was used, since the fallback for a missing or unknown name would
    // give 0.
    EXPECT_EQ(app.inq_services().inq_current_image(), 1);
}

TEST_F(FolvaneStartUp, UnregisteredServiceInTheFileGivesTheFirst) {
    {
        KRVAppTestHarness harness;
        FVApp app;
        ASSERT_TRUE(harness.start(app));
    }
    const std::string path = FVApp_PBC::inq_current_services_path().str();
    // The stream below is opened straight on the path, without the folder creation that
    // write_current does, so the folder is made here.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    {
        BinOStream os(path.c_str(), 1, -1);
        // A well-formed file whose image service is not registered: looking up "Hand Scanner"
        // gives -1, which the fallback turns into 0. The naming service's name is a registered
        // one.
        KRVString a("Hand Scanner"), b("Obsoleted"), c("Enter Names");
        os.insert_with_class_hdr(&a);
        os.insert_with_class_hdr(&b);
        os.insert_with_class_hdr(&c);
        // The stream is closed, and the result checked, before the next application starts and
        // reads the file.
        ASSERT_TRUE(os.close_stream());
    }
    KRVAppTestHarness harness;
    FVApp app;
    ASSERT_TRUE(harness.start(app));
    EXPECT_EQ(app.inq_services().inq_current_image(), 0);
    // An unknown name is not damage to the file, so no alert is expected.
    EXPECT_TRUE(harness.ui().inq_questions().empty());
}

TEST_F(FolvaneStartUp, CommandRanges) {
    KRVAppTestHarness harness;
    FVApp app;
    ASSERT_TRUE(harness.start(app));
    struct Case {
        unsigned int id;
        int tag;
    };
    // Ids 2310 and 2319 are the two ends of a run that maps to consecutive tags: 801 + (2319 -
    // 2310) = 810. Its neighbour 2320 lies outside the run and has tag 800.
    const Case cases[] = {{2310, 801},  {2319, 810}, {2320, 800},  {2300, 101}, {2301, 401},
                          {57603, 107}, {2659, 701}, {57637, 812}, {2400, 501}, {2500, 502}};
    for (const Case& c : cases) {
        EXPECT_EQ(app.get_tag_for_command(c.id), c.tag) << c.id;
    }
    // A service id past the registered ones makes none current.
    app.get_tag_for_command(2415);
    EXPECT_EQ(app.inq_services().inq_current_image(), -1);
}

TEST_F(FolvaneStartUp, ExitWritesTheCurrentServices) {
    KRVAppTestHarness harness;
    FVApp app;
    ASSERT_TRUE(harness.start(app));
    // Choosing the second service makes the expected file differ from what a plain first run would
    // write.
    EXPECT_TRUE(harness.choose_menu_item(2401));
    harness.choose_menu_item(KRVApp_PBC::id_app_exit);
    // Lets pending events run before the file is read. The application still exists at that point,
    // so the file must come from the exit command and not from the destructor.
    harness.process_events();
    EXPECT_EQ(read_strings(FVApp_PBC::inq_current_services_path().str()),
              (std::vector<std::string>{"Open File", "Obsoleted", "Enter Names"}));
}

TEST_F(FolvaneStartUp, ServicesDisableTheWindowsOneRequestAtATime) {
    KRVAppTestHarness harness;
    FVApp app;
    ASSERT_TRUE(harness.start(app));
    QWidget* frame = app.inq_main_frame();
    DisEnableKRVApp callback(&app);
    EXPECT_TRUE(callback.disable());
    EXPECT_FALSE(frame->isEnabled());
    // A second request while the windows are already disabled is refused and is not counted.
    EXPECT_FALSE(callback.disable());
    // One enable therefore undoes the disabling even though disable was called twice; requests do
    // not nest.
    EXPECT_TRUE(callback.enable());
    EXPECT_TRUE(frame->isEnabled());
    // With nothing left to undo, enable answers false and the frame stays enabled.
    EXPECT_FALSE(callback.enable());
    EXPECT_TRUE(frame->isEnabled());
}
