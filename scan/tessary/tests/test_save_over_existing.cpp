// Save Tiff.. under the name of a file that is already there: the user is
// asked, Cancel (also the answer when nobody answers) leaves the file as it
// was, byte for byte, and Replace writes the image over it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/rasterkit/TiledMipMap.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/SpliceWindow_PBC.h"
#include "scan/tessary/tests/TessaryTestSupport.h"

using Kind = KRVScriptedUIServices::Kind;

namespace {

constexpr int k_save_tiff_command_save_over_existing = 40007;

// Accepts the next modal dialog (the compression question of a save) as
// soon as it runs.
void accept_next_dialog_save_over_existing() {
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, [timer] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->accept();
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(5);
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

using SaveOverExistingTest = tsytest::TessaryTest;

TEST_F(SaveOverExistingTest, TheAnswerDecidesWhetherTheFileIsReplaced) {
    struct Case {
        const char* name;
        std::optional<bool> answer;  // none: nobody answers, the default holds
        bool replaced;
    };
    const Case cases[] = {
        {"cancel", false, false},
        {"unanswered", std::nullopt, false},
        {"replace", true, true},
    };
    ScratchFolder folder;
    SpliceWindow_PBC* window = TessaryApp_PBC::inq_splice_window();
    window->inq_splice_image()->add_section(
        tsytest::tiled(tsytest::flat_pixmap(30, 20, 1, 8, 50, 90)));
    // Bytes no TIFF writer would produce, with a zero and a line end in them.
    const std::string old_bytes("keep\0me\r\nplease", 15);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / (std::string(c.name) + ".tiff");
        std::ofstream(path, std::ios::binary) << old_bytes;
        const std::size_t asked_before = ui().inq_questions().size();
        ui().queue_save_answer(KRVString(path.c_str()));
        if (c.answer.has_value()) {
            ui().queue_replace_answer(*c.answer);
        }
        if (c.replaced) {
            accept_next_dialog_save_over_existing();
        }
        ASSERT_TRUE(harness->choose_menu_item(k_save_tiff_command_save_over_existing));

        ASSERT_EQ(ui().inq_questions().size(), asked_before + 2u);
        const auto& question = ui().inq_questions()[asked_before + 1];
        EXPECT_EQ(question.kind, Kind::replace);
        EXPECT_EQ(question.message.str(),
                  std::string(c.name) + ".tiff already exists. Do you want to replace it?");
        EXPECT_EQ(question.answered, c.answer.has_value());
        EXPECT_TRUE(alert_messages().empty());
        if (c.replaced) {
            EXPECT_NE(contents(path), old_bytes);
            TiledMipMap saved(KRVString(path.c_str()), 1, nullptr, nullptr, 0, false);
            ASSERT_TRUE(saved.inq_is_loaded());
            EXPECT_EQ(saved.inq_width(), 30);
            EXPECT_FALSE(window->inq_document_edited());
        } else {
            EXPECT_EQ(contents(path), old_bytes);
            EXPECT_TRUE(window->inq_document_edited());
        }
    }
}

// A new name is not a question.
TEST_F(SaveOverExistingTest, ANewFileIsWrittenWithoutAsking) {
    ScratchFolder folder;
    SpliceWindow_PBC* window = TessaryApp_PBC::inq_splice_window();
    window->inq_splice_image()->add_section(
        tsytest::tiled(tsytest::flat_pixmap(30, 20, 1, 8, 50, 90)));
    const std::string path = folder / "new.tiff";
    ui().queue_save_answer(KRVString(path.c_str()));
    accept_next_dialog_save_over_existing();
    ASSERT_TRUE(harness->choose_menu_item(k_save_tiff_command_save_over_existing));
    ASSERT_EQ(ui().inq_questions().size(), 1u);
    EXPECT_EQ(ui().inq_questions()[0].kind, Kind::file_save);
    EXPECT_TRUE(std::filesystem::exists(path));
}
