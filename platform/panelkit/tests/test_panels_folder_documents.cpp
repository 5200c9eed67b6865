// The open panel of documents that are folders (levels, colour models,
// scenes), worked with real mouse and key events: every way of opening a
// document chooses it whole, and the same ways on any other folder go into
// it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppTestFixtures.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/FileOpenPanel.h"
#include "platform/panelkit/KRVFolderDocumentDialog_qt.h"
#include "tests/fixtures/FolderPanelHand.h"
#include "tests/fixtures/WaitUntil.h"

using namespace apptest;
using panel_hand::Gesture;

namespace {

// walk.lvl, bottle.crm and shot.scene are documents; plain is a folder
// holding a level; file.lvl is a file, which no panel lists.
class FolderPanel : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name :
             {"walk.lvl", "bottle.crm", "shot.scene", "plain", "plain/run.lvl"}) {
            std::filesystem::create_directory(folder.file(name));
        }
        std::ofstream(folder.file("file.lvl")) << "not a folder";
    }
    QString path_of(const std::string& name) const {
        return QString::fromStdString(folder.file(name));
    }

    KRVAppTestHarness harness;
    AppScratchFolder folder;
};

const Gesture k_gestures[] = {Gesture::click_then_open, Gesture::click_then_return,
                              Gesture::double_click, Gesture::typed_path_return,
                              Gesture::typed_name_open};

}  // namespace

TEST_F(FolderPanel, EveryGestureChoosesADocumentWholeAndEntersAnyOtherFolder) {
    struct Case {
        const char* panel;
        QStringList types;
        const char* entry;
        bool chosen;  // else entered
    };
    const Case cases[] = {
        {"Open", {"lvl", "crm"}, "walk.lvl", true},    {"Open", {"lvl", "crm"}, "bottle.crm", true},
        {"Open", {"lvl", "crm"}, "shot.scene", false}, {"Open", {"lvl", "crm"}, "plain", false},
        {"Add Model", {"crm"}, "bottle.crm", true},    {"Add Model", {"crm"}, "walk.lvl", false},
        {"Open Scene", {"scene"}, "shot.scene", true}, {"Open Scene", {"scene"}, "plain", false},
    };
    for (const Case& c : cases) {
        for (const Gesture g : k_gestures) {
            const std::string what =
                std::string(c.panel) + " / " + c.entry + " / " + panel_hand::gesture_name(g);
            KRVFolderDocumentDialog panel(c.panel, c.types, false);
            ASSERT_TRUE(panel.set_folder(QString::fromStdString(folder.path())));
            panel.show();
            EXPECT_EQ(panel.inq_listed_names(),
                      (QStringList{"bottle.crm", "plain", "shot.scene", "walk.lvl"}))
                << what;
            panel_hand::open_entry(panel, c.entry, g);
            if (c.chosen) {
                EXPECT_EQ(panel.result(), QDialog::Accepted) << what;
                EXPECT_FALSE(panel.isVisible()) << what;
                EXPECT_EQ(panel.inq_chosen_paths(), QStringList{path_of(c.entry)}) << what;
            } else {
                EXPECT_TRUE(panel.isVisible()) << what;
                EXPECT_TRUE(panel.inq_chosen_paths().isEmpty()) << what;
                EXPECT_EQ(panel.inq_folder(), path_of(c.entry)) << what;
                EXPECT_EQ(panel.inq_path_field()->text(), path_of(c.entry)) << what;
            }
        }
    }
}

TEST_F(FolderPanel, TypedPathsReachDocumentsElsewhereAndRefuseWhatIsNoFolder) {
    KRVFolderDocumentDialog panel("Open", QStringList{"lvl", "crm"}, false);
    ASSERT_TRUE(panel.set_folder(QString::fromStdString(folder.path())));
    panel.show();
    // Not a folder, or not there: nothing opens, the folder stays shown,
    // the typed text stays to be mended and the panel stays up.
    for (const char* typed : {"file.lvl", "missing.lvl", "walk.lvl/kvd"}) {
        panel_hand::type_into(panel.inq_path_field(), typed);
        panel_hand::key(panel.inq_path_field(), Qt::Key_Return);
        EXPECT_TRUE(panel.isVisible()) << typed;
        EXPECT_EQ(panel.inq_folder(), QString::fromStdString(folder.path())) << typed;
        EXPECT_EQ(panel.inq_path_field()->text(), QString(typed));
        EXPECT_FALSE(panel.inq_problem().isEmpty()) << typed;
    }
    // A level in a folder not shown, with a trailing slash as completion
    // leaves it.
    panel_hand::type_into(panel.inq_path_field(), path_of("plain/run.lvl") + "/");
    panel_hand::key(panel.inq_path_field(), Qt::Key_Return);
    EXPECT_EQ(panel.result(), QDialog::Accepted);
    EXPECT_EQ(panel.inq_chosen_paths(), QStringList{path_of("plain/run.lvl")});
}

// As the panel opens the keyboard is in its path field, which shows the
// folder: a path typed then takes the folder's place, and Return opens what
// it names -- a document is chosen, a folder shown -- or, for a path that is
// neither, the panel says why and keeps what was typed.
TEST_F(FolderPanel, APathTypedAsThePanelOpensReplacesTheFolderAndReturnOpensIt) {
    AppScratchFolder home;
    std::filesystem::create_directories(home.file("shot/B.lvl"));
    const std::string old_home = getenv("HOME") != nullptr ? getenv("HOME") : "";
    setenv("HOME", home.path().c_str(), 1);
    panel_hand::PanelHandServices services;
    KRVUIServices::set_ui_services(&services);
    struct Case {
        std::string typed;
        std::string chosen;   // the document chosen, else none
        std::string shows;    // the folder shown after Return
        std::string problem;  // what the panel says
    };
    const std::string here = folder.path();
    const Case cases[] = {
        {folder.file("walk.lvl"), folder.file("walk.lvl"), "", ""},
        {"~/shot/B.lvl", home.file("shot/B.lvl"), "", ""},
        {"plain/run.lvl", folder.file("plain/run.lvl"), "", ""},
        {home.file("shot"), "", home.file("shot"), ""},
        {folder.file("missing.lvl"), "", here, folder.file("missing.lvl") + " does not exist."},
        {folder.file("file.lvl"), "", here, folder.file("file.lvl") + " is a file, not a folder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QWidget* focus = nullptr;
        QString shows;
        QString field;
        QString problem;
        services.queue_hand([&](KRVFolderDocumentDialog& panel) {
            // Keys go where the keyboard is once the panel is up.
            wait_until([&panel] { return panel.isActiveWindow(); });
            focus = QApplication::focusWidget();
            if (focus == nullptr) {
                return;
            }
            for (const QChar ch : QString::fromStdString(c.typed)) {
                panel_hand::key(focus, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            }
            panel_hand::key(focus, Qt::Key_Return);
            shows = panel.inq_folder();
            field = panel.inq_path_field()->text();
            problem = panel.inq_problem();
        });
        FileOpenPanel panel("Open");
        panel.set_directory(KRVString(here));
        const bool chosen = panel.run_modal({"lvl", "crm"});
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(chosen, !c.chosen.empty());
        if (chosen) {
            EXPECT_EQ(panel.inq_filename().str(), c.chosen);
            continue;
        }
        EXPECT_EQ(shows.toStdString(), c.shows);
        EXPECT_EQ(problem.toStdString(), c.problem);
        // A refused path stays to be mended; a folder shown is the field's.
        EXPECT_EQ(field.toStdString(), c.problem.empty() ? c.shows : c.typed);
    }
    KRVUIServices::set_ui_services(&harness.ui());
    setenv("HOME", old_home.c_str(), 1);
}

TEST_F(FolderPanel, OnlyPanelsOfFolderDocumentTypesChooseFolders) {
    struct Case {
        QStringList types;
        bool folders;
    };
    const Case cases[] = {{{"lvl", "crm"}, true},  {{"crm"}, true},  {{"scene"}, true},
                          {{"lvl", "tif"}, false}, {{"tif"}, false}, {{}, false},
                          {{"lvlx"}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(KRVFolderDocumentDialog::chooses_folders(c.types), c.folders)
            << c.types.join(",").toStdString();
    }
}

TEST_F(FolderPanel, FileOpenPanelsOfLevelsModelsAndScenesChooseThroughTheRealPanel) {
    panel_hand::PanelHandServices services;
    KRVUIServices::set_ui_services(&services);
    struct Case {
        const char* title;
        std::vector<const char*> types;
        const char* entry;
        Gesture gesture;
    };
    const Case cases[] = {
        {"Open", {"lvl", "crm"}, "walk.lvl", Gesture::double_click},
        {"Add Model", {"crm"}, "bottle.crm", Gesture::typed_path_return},
        // A scene folder's path typed into Open Scene is opened, not entered.
        {"Open Scene", {"scene"}, "shot.scene", Gesture::typed_path_return},
        {"Open Scene", {"scene"}, "shot.scene", Gesture::click_then_open},
    };
    for (const Case& c : cases) {
        const QString entry = c.entry;
        const Gesture gesture = c.gesture;
        services.queue_hand([entry, gesture](KRVFolderDocumentDialog& panel) {
            panel_hand::open_entry(panel, entry, gesture);
        });
        FileOpenPanel panel(c.title);
        panel.set_directory(KRVString(folder.path()));
        std::vector<KRVString> types;
        for (const char* t : c.types) {
            types.emplace_back(t);
        }
        ASSERT_TRUE(panel.run_modal(types)) << c.title << " " << c.entry;
        EXPECT_EQ(panel.inq_filename().str(), folder.file(c.entry)) << c.title;
    }
    EXPECT_EQ(services.inq_shown(),
              (std::vector<std::string>{"Open", "Add Model", "Open Scene", "Open Scene"}));
    // Going into a plain folder chooses nothing; the panel stays up until
    // cancelled.
    services.queue_hand([](KRVFolderDocumentDialog& panel) {
        panel_hand::open_entry(panel, "plain", Gesture::double_click);
    });
    FileOpenPanel plain("Open");
    plain.set_directory(KRVString(folder.path()));
    EXPECT_FALSE(plain.run_modal({"lvl", "crm"}));
    KRVUIServices::set_ui_services(&harness.ui());
}

// A panel asked to start inside a document (the last scene's folder, or the
// current folder, which reading a scene moves into) shows the folder holding
// it with the document chosen, so Return or Open takes it at once; a plain
// folder is still shown from inside.
TEST_F(FolderPanel, APanelStartedInsideADocumentShowsItChosenSoReturnOrOpenTakesIt) {
    panel_hand::PanelHandServices services;
    KRVUIServices::set_ui_services(&services);
    const std::string start_dir = std::filesystem::current_path().string();
    enum class Start { panel_folder, current_folder };
    enum class Way { return_in_focus, open_button };
    struct Case {
        const char* title;
        std::vector<const char*> types;
        const char* inside;
        Start start;
        Way way;
    };
    const Case cases[] = {
        {"Open Scene", {"scene"}, "shot.scene", Start::panel_folder, Way::return_in_focus},
        {"Open Scene", {"scene"}, "shot.scene", Start::panel_folder, Way::open_button},
        {"Open Scene", {"scene"}, "shot.scene", Start::current_folder, Way::return_in_focus},
        {"Open", {"lvl", "crm"}, "walk.lvl", Start::current_folder, Way::open_button},
        {"Add Model", {"crm"}, "bottle.crm", Start::panel_folder, Way::return_in_focus},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.title) + " inside " + c.inside;
        QString listed;
        QStringList selected;
        const Way way = c.way;
        services.queue_hand([&listed, &selected, way](KRVFolderDocumentDialog& panel) {
            listed = panel.inq_folder();
            selected = panel.inq_selected_paths();
            if (way == Way::open_button) {
                panel_hand::click(panel.inq_open_button());
                return;
            }
            QWidget* focus = panel.focusWidget();
            panel_hand::key(focus != nullptr ? focus : panel.inq_path_field(), Qt::Key_Return);
        });
        FileOpenPanel panel(c.title);
        // Settings of their own: a panel remembers where its kind of
        // document was last chosen, and the current folder counts only
        // for a kind never chosen.
        AppScratchFolder settings;
        const std::string old_home = getenv("CELVAN_HOME") != nullptr ? getenv("CELVAN_HOME") : "";
        setenv("CELVAN_HOME", settings.path().c_str(), 1);
        KRVDefaults::reload();
        if (c.start == Start::panel_folder) {
            panel.set_directory(KRVString(folder.file(c.inside)));
        } else {
            std::filesystem::current_path(folder.file(c.inside));
        }
        std::vector<KRVString> types;
        for (const char* t : c.types) {
            types.emplace_back(t);
        }
        const bool chosen = panel.run_modal(types);
        std::filesystem::current_path(start_dir);
        setenv("CELVAN_HOME", old_home.c_str(), 1);
        KRVDefaults::reload();
        EXPECT_EQ(listed, QString::fromStdString(folder.path())) << what;
        EXPECT_EQ(selected, QStringList{path_of(c.inside)}) << what;
        ASSERT_TRUE(chosen) << what;
        EXPECT_EQ(panel.inq_filename().str(), folder.file(c.inside)) << what;
    }
    // A folder that is no document of the panel's kinds is shown from inside.
    KRVFolderDocumentDialog levels("Open", QStringList{"lvl", "crm"}, false);
    ASSERT_TRUE(levels.set_folder(path_of("shot.scene")));
    EXPECT_EQ(levels.inq_folder(), path_of("shot.scene"));
    ASSERT_TRUE(levels.set_folder(path_of("plain")));
    EXPECT_EQ(levels.inq_folder(), path_of("plain"));
    EXPECT_EQ(levels.inq_listed_names(), QStringList{"run.lvl"});
    KRVUIServices::set_ui_services(&harness.ui());
}
