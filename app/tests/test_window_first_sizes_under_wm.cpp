// A new scene's windows at their first size and arrangement, as the user
// first sees them: every label and value of the exposure sheet's header and
// the scene graph's zoom list show whole. Measured with the windows' own
// fonts and style against the fields' widths and the part of each field
// its window shows. CTest runs this offscreen and again under openbox on a
// 1600 x 1000 display (app_tests_under_wm).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <string>

#include "OrvaneTestSupport.h"
#include "app/UIKRVScene.h"
#include "compositor/ui/SceneGraphDialogBar_qt.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "tests/fixtures/WaitUntil.h"
#include "tests/fixtures/WindowManager.h"
#include "xsheet/ui/XSheetHeader_qt.h"
#include "xsheet/ui/XSheetWindow_qt.h"

using namespace orvanetest;

namespace {

constexpr int id_new_window_first_sizes_under_wm = 57600;
constexpr int id_show_header_area = 51021;

// Whether part (in w's coordinates) lies inside what w's window shows of w:
// w's rectangle cut by each of its parents'.
bool shows_whole(const QWidget* w, const QRect& part) {
    const QWidget* top = w->window();
    QRect visible(w->mapTo(top, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != top; p = p->parentWidget()) {
        visible &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
    }
    visible &= top->rect();
    return w->isVisible() && visible.contains(part.translated(w->mapTo(top, QPoint(0, 0))));
}

// Where a group box draws its title.
QRect title_rect(const QGroupBox* box) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.textAlignment = box->alignment();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel,
                                        box);
}

// The width a line edit has for its text.
int text_room(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    option.state |= QStyle::State_Sunken;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    // Two pixels each side stay clear of the text.
    return contents.width() - margins.left() - margins.right() - 4;
}

// The width a combo box has for the chosen item's text.
int text_room(const QComboBox* combo) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.subControls = QStyle::SC_All;
    return combo->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
        .width();
}

}  // namespace

TEST(WindowFirstSizesUnderWindowManager, EveryHeaderLabelAndValueAndTheZoomListShowWhole) {
    KRVAppTestHarness harness;
    window_manager::Display wm;
    const bool under_wm = QGuiApplication::platformName() == QStringLiteral("xcb");
    if (under_wm && !wait_until([&] { return wm.running(); })) {
        GTEST_SKIP() << "needs a window manager";
    }
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    ASSERT_TRUE(harness.choose_menu_item(id_new_window_first_sizes_under_wm));
    UIKRVScene* ui = app.inq_current_ui_scene();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(harness.choose_menu_item(id_show_header_area));
    XSheetWindow* sheet = ui->inq_xsheet_window();
    XSheetHeader* header = sheet->inq_header();
    ASSERT_NE(header, nullptr);
    // The longest scene and its last frame, and names of a production.
    header->frame = 1000000;
    header->footage = 1000000.0;
    header->production = KRVString("Rainy Day");
    header->sequence = KRVString("SQ 010");
    header->scene_name = KRVString("SC 020");
    header->animator = KRVString("Ann Lee");
    header->refresh_controls();
    KRVMainFrame* main = app.inq_main_frame();
    ASSERT_TRUE(wait_until([&] {
        harness.run_idle_pass();
        return main->isVisible() && header->isVisible();
    }));
    harness.process_events();

    struct Field {
        int id;
        const char* title;
        const char* value;
    };
    const Field fields[] = {
        {XSheetHeader::frame_id, "Frame", "1000000"},
        {XSheetHeader::production_id, "Production", "Rainy Day"},
        {XSheetHeader::sequence_id, "Sequence", "SQ 010"},
        {XSheetHeader::scene_id, "Scene", "SC 020"},
        {XSheetHeader::footage_id, "Footage", "1000000"},
        {XSheetHeader::animator_id, "Animator", "Ann Lee"},
        {XSheetHeader::synopsis_id, "Scene Synopsis", nullptr},
        {XSheetHeader::instructions_id, "Special Instructions", nullptr},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.title);
        QWidget* control = header->find_control(f.id);
        ASSERT_NE(control, nullptr);
        auto* box = qobject_cast<QGroupBox*>(control->parentWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->title().toStdString(), f.title);
        const QRect title = title_rect(box);
        EXPECT_GE(title.width(), QFontMetrics(box->font()).horizontalAdvance(box->title()));
        EXPECT_TRUE(box->rect().contains(title))
            << "title " << title.width() << " wide, box " << box->width();
        EXPECT_TRUE(shows_whole(box, title)) << "the title is cut by the window";
        if (f.value == nullptr) {
            continue;
        }
        auto* edit = qobject_cast<QLineEdit*>(control);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text().toStdString(), f.value);
        EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text()), text_room(edit))
            << "field " << edit->width() << " wide";
        EXPECT_TRUE(shows_whole(edit, edit->rect())) << "the field is cut by the window";
    }

    SceneGraphDialogBar* bar = ui->inq_graph_window()->inq_dialog_bar();
    ASSERT_NE(bar, nullptr);
    auto* zoom = bar->control<QComboBox>(SceneGraphDialogBar::zoom_id);
    ASSERT_NE(zoom, nullptr);
    EXPECT_TRUE(shows_whole(zoom, zoom->rect())) << "the zoom list is cut by the window";
    for (int i = 0; i < zoom->count(); ++i) {
        SCOPED_TRACE(zoom->itemText(i).toStdString());
        EXPECT_LE(QFontMetrics(zoom->font()).horizontalAdvance(zoom->itemText(i)), text_room(zoom))
            << "list " << zoom->width() << " wide";
    }
    app.terminated();
}
