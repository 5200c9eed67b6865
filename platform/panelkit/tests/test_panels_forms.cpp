// Dialog templates built in code: controls found by id, data exchange,
// commits, dialog bars, property sheets, the splitter and the resize manager.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <vector>

#include "AppTestFixtures.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/KRVMDIWindow_qt.h"
#include "platform/panelkit/KRVPropertySheet_qt.h"
#include "platform/panelkit/KRVResizeManager_qt.h"
#include "platform/panelkit/KRVSplitter_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "platform/panelkit/KRVWindow_qt.h"
#include "platform/panelkit/QPRFlexDialogBar_qt.h"

using namespace apptest;

namespace {

// Builds forms, bars, sheets and layouts in code and works them with clicks, key events and focus
// events. Controls are registered under numeric ids, and values then pass through getters and
// setters that return false when the control or its text does not fit. Leaving a field or pressing
// Return in it runs its commit handler, before any default button hears of the key. The two helper
// classes record what the dialog bar and the property sheet ask of them, and the last tests check
// splitter and resize arithmetic against worked figures.
class PanelsFormsCommandWindow : public KRVWindow {
  public:
    bool handle_command(int id) override {
        if (id == 3001) {
            commands.push_back(id);
            return true;
        }
        // False means the command was not taken here, which lets it go on to the application; the
        // dialog bar test relies on that for 3002.
        return false;
    }
    std::vector<int> commands;
};

class CountingPage : public KRVPropertyPage {
  public:
    explicit CountingPage(const char* title) : KRVPropertyPage(title) {}
    void on_set_active() override { ++activations; }
    // The return value is the page's veto: while may_leave is false the sheet has to stay on this
    // page.
    bool on_kill_active() override { return may_leave; }
    void refresh() override { ++refreshes; }
    int activations = 0;
    int refreshes = 0;
    bool may_leave = true;
};

}  // namespace

TEST(FormTest, ControlsAreFoundByIdAndExchangeTheirValues) {
    KRVAppTestHarness harness;
    KRVForm form;
    form.add_control(1007, new QLineEdit);
    form.add_control(1009, new QCheckBox("Enabled"));
    form.add_control(1035, new QComboBox);
    form.add_control(1067, new QLabel("points"));
    EXPECT_EQ(form.find_control(1007)->objectName(), "1007");
    EXPECT_NE(form.control<QCheckBox>(1009), nullptr);
    // The id exists but belongs to a check box, so asking for it as a line edit gives null, just
    // as an unknown id does.
    EXPECT_EQ(form.control<QLineEdit>(1009), nullptr);
    EXPECT_EQ(form.find_control(4242), nullptr);

    ASSERT_TRUE(form.set_double(1007, 0.5));
    double d = 0;
    ASSERT_TRUE(form.inq_double(1007, d));
    EXPECT_DOUBLE_EQ(d, 0.5);
    ASSERT_TRUE(form.set_int(1007, 36));
    int i = 0;
    ASSERT_TRUE(form.inq_int(1007, i));
    EXPECT_EQ(i, 36);
    form.set_check(1009, true);
    EXPECT_TRUE(form.inq_check(1009));
    form.set_items(1035, {"inches", "cm", "points", "pixels"});
    form.set_index(1035, 2);
    EXPECT_EQ(form.inq_index(1035), 2);
    EXPECT_EQ(form.inq_text(1035), "points");
    // Item data goes by position, not by the current choice: 72 is stored at index 3, "pixels",
    // while index 2, "points", stays selected.
    form.set_item_data(1035, 3, 72);
    int data = 0;
    ASSERT_TRUE(form.inq_item_data(1035, 3, data));
    EXPECT_EQ(data, 72);
    // The list has four items, so index 9 is past its end and the getter reports failure.
    EXPECT_FALSE(form.inq_item_data(1035, 9, data));
    form.set_text(1067, KRVString("cm"));
    EXPECT_EQ(form.inq_text(1067), "cm");
    EXPECT_FALSE(form.set_check(1067, true));
}

TEST(FormTest, FieldsThatAreNotNumbersAreRefusedWithTheFrameworkMessage) {
    KRVAppTestHarness harness;
    KRVForm form;
    form.add_control(1006, new QLineEdit);
    struct Case {
        const char* text;
        bool is_int;
        bool is_double;
    };
    // Blanks around a number are accepted. An exponent makes a valid double but no integer, and
    // "inf" is refused although the C library's strtod would read it.
    for (const Case& c : {Case{"12", true, true}, Case{" 3 ", true, true}, Case{"2.5", false, true},
                          Case{"abc", false, false}, Case{"", false, false},
                          Case{"1e3", false, true}, Case{"inf", false, false}}) {
        form.set_text(1006, KRVString(c.text));
        int i = -1;
        double d = -1;
        EXPECT_EQ(form.inq_int(1006, i), c.is_int) << c.text;
        EXPECT_EQ(form.inq_double(1006, d), c.is_double) << c.text;
    }
    int refusals = 0;
    for (const auto& q : harness.ui().inq_questions()) {
        EXPECT_TRUE(q.message == "Please enter an integer." ||
                    q.message == "Please enter a number.");
        ++refusals;
    }
    // Each refused read asks one question and an accepted read asks none. The integer reads fail
    // for "2.5", "abc", "", "1e3" and "inf", the double reads for "abc", "" and "inf": 8 questions
    // from 14 reads.
    EXPECT_EQ(refusals, 5 + 3);
}

TEST(FormTest, RadioGroupsKeepOneChoiceAndHandlersRunOnChange) {
    KRVAppTestHarness harness;
    KRVForm form;
    for (int id : {3180, 3181, 3182}) {
        form.add_control(id, new QRadioButton);
    }
    // The group is addressed by its first id, and its value is a position in this list: 0 for
    // 3180, 1 for 3181, 2 for 3182, or -1 while none is chosen.
    form.add_radio_group({3180, 3181, 3182});
    EXPECT_EQ(form.inq_radio(3180), -1);
    form.set_radio(3180, 1);
    EXPECT_EQ(form.inq_radio(3180), 1);
    int changes = 0;
    // Attached after set_radio, so the count covers the click alone.
    form.set_change_handler(3182, [&] { ++changes; });
    form.control<QRadioButton>(3182)->click();
    EXPECT_EQ(form.inq_radio(3180), 2);
    EXPECT_FALSE(form.inq_check(3181));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(form.set_radio(9999, 0));
}

TEST(FormTest, TextFieldsCommitWhenTheyLoseTheFocus) {
    KRVAppTestHarness harness;
    KRVForm form;
    form.add_control(1007, new QLineEdit);
    form.add_control(1006, new QLineEdit);
    int commits = 0;
    form.set_commit_handler(1007, [&] { ++commits; });
    QFocusEvent out(QEvent::FocusOut);
    // sendEvent delivers at once, so the count can be read on the next line, and the field needs
    // neither a visible window nor the real focus.
    QCoreApplication::sendEvent(form.find_control(1007), &out);
    EXPECT_EQ(commits, 1);
    QCoreApplication::sendEvent(form.find_control(1006), &out);
    EXPECT_EQ(commits, 1);
}

namespace {

// Keys typed into the widget with the focus, as the keyboard sends them.
void type_keys(const QString& text) {
    for (const QChar c : text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // Qt's key codes for letters are those of the capitals, so "a" is sent with code 65,
        // Qt::Key_A, while the event's text stays "a". Digits and the full stop have their
        // character code as key code.
        const int code = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(focus, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(focus, &release);
    }
}

void press(int key) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(focus, &down);
    // The release goes to the widget that got the press, even if handling the press moved the
    // focus elsewhere.
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(focus, &up);
}

}  // namespace

// Return (or Enter) in a one-line field applies it as leaving it does, and
// then still reaches the dialog's default button, which sees the applied
// value; a number the form refuses stops there, the field keeping the
// focus. Return in a text box is a line break, no commit.
TEST(FormTest, ReturnInAFieldAppliesItAndThenPressesTheDefaultButton) {
    KRVAppTestHarness harness;
    QDialog dialog;
    auto* form = new KRVForm(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(form);
    auto* fields = new QVBoxLayout(form);
    fields->addWidget(form->add_control(1007, new QLineEdit));
    fields->addWidget(form->add_control(1008, new QPlainTextEdit));
    auto* ok = new QPushButton("OK");
    ok->setDefault(true);
    layout->addWidget(form->add_control(1, ok));
    // Written by the commit and read by the OK button, which makes the order visible: if the
    // button came first, the first case would record 0.0 instead of 2.5.
    double applied = 0.0;
    int commits = 0;
    int text_commits = 0;
    std::vector<double> seen_by_ok;
    form->set_commit_handler(1007, [&] {
        ++commits;
        // A refused number leaves applied as it was, which is why the "x" case still expects 4.0.
        form->inq_double(1007, applied);
    });
    form->set_commit_handler(1008, [&] { ++text_commits; });
    QObject::connect(ok, &QPushButton::clicked, [&] { seen_by_ok.push_back(applied); });
    dialog.show();
    // QApplication::focusWidget() is null unless a window of the application is active, and the
    // key helpers assert that it is not.
    QApplication::setActiveWindow(&dialog);
    QWidget* field = form->find_control(1007);
    struct Case {
        const char* typed;
        int key;
        double applied;
        std::vector<double> seen_by_ok;
        const char* asked;  // null: nothing
    };
    // The seen_by_ok lists grow from case to case, since the vector is never cleared. The third
    // equals the second because the refused "x" does not get as far as the button.
    const Case cases[] = {
        {"2.5", Qt::Key_Return, 2.5, {2.5}, nullptr},
        {"4", Qt::Key_Enter, 4.0, {2.5, 4.0}, nullptr},
        {"x", Qt::Key_Return, 4.0, {2.5, 4.0}, "Please enter a number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        field->setFocus();
        static_cast<QLineEdit*>(field)->clear();
        const int before = commits;
        const std::size_t asked = harness.ui().inq_questions().size();
        type_keys(QString::fromUtf8(c.typed));
        press(c.key);
        // The count goes up for "x" too: the handler runs first, and the refusal happens inside
        // it.
        EXPECT_EQ(commits, before + 1);
        EXPECT_EQ(applied, c.applied);
        EXPECT_EQ(seen_by_ok, c.seen_by_ok);
        if (c.asked != nullptr) {
            ASSERT_EQ(harness.ui().inq_questions().size(), asked + 1);
            EXPECT_EQ(harness.ui().inq_questions().back().message.str(), c.asked);
            EXPECT_EQ(QApplication::focusWidget(), field);
        } else {
            EXPECT_EQ(harness.ui().inq_questions().size(), asked);
        }
    }
    // The refused text would keep the focus in its field.
    form->set_text(1007, "4");
    form->find_control(1008)->setFocus();
    type_keys("a");
    press(Qt::Key_Return);
    type_keys("b");
    EXPECT_EQ(form->inq_text(1008).str(), "a\nb");
    EXPECT_EQ(text_commits, 0);
    // Still the two presses from the cases above: Return in the text box went neither to a commit
    // nor to the default button.
    EXPECT_EQ(seen_by_ok.size(), 2u);
}

// A commit that asks the user something takes the focus from its field to
// the panel: that is no second commit of the same text.
TEST(FormTest, AFieldLosingTheFocusWhileItsCommitRunsIsNotCommittedAgain) {
    KRVAppTestHarness harness;
    KRVForm form;
    QWidget* field = form.add_control(1007, new QLineEdit);
    int commits = 0;
    form.set_commit_handler(1007, [&] {
        ++commits;
        // Sent from inside the handler, this stands for a question window taking the focus while
        // the commit is still running.
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(field, &out);
    });
    form.show();
    QApplication::setActiveWindow(&form);
    field->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(commits, 1);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(field, &out);
    // The block lasts only as long as the handler runs. This later loss of focus commits again,
    // and the event its handler sends is ignored once more, so the count is 2 and not 3.
    EXPECT_EQ(commits, 2);
}

TEST_F(AppTest, DialogBarCommandsGoToTheirWindowThenTheApplication) {
    // Ties command 3002 to tag 777, the value app->tags receives once the window has declined the
    // command.
    app->set_tag_cmd_table({3002, 777});
    PanelsFormsCommandWindow window;
    auto* frame = new KRVMDIWindow;
    frame->Create(&window, "Graph", krv_ws_child | krv_ws_visible | krv_ws_overlappedwindow,
                  KRVRectangle());
    auto* bar = new QPRFlexDialogBar(&window);
    bar->add_command_button(3001, KRVString("Fit"));
    bar->add_command_button(3002, KRVString("Reset"));
    bar->add_control(3003, new QLineEdit, 1);
    frame->set_dialog_bar(bar);
    EXPECT_EQ(frame->inq_dialog_bar(), bar);
    bar->control<QPushButton>(3001)->click();
    bar->control<QPushButton>(3002)->click();
    // 3001 stops at the window and 3002 passes it by. The exact comparisons here and on app->tags
    // also show that neither command was delivered twice.
    EXPECT_EQ(window.commands, std::vector<int>{3001});
    EXPECT_EQ(app->tags, std::vector<int>{777});
    AppScratchFolder folder;
    EXPECT_TRUE(KRVAppTestHarness::save_screenshot(&window, KRVString(folder.file("bar.png"))));
}

TEST(PropertySheetTest, OnlyTheShownPageIsRefreshedAndAPageMayRefuseToGo) {
    KRVAppTestHarness harness;
    KRVPropertySheet sheet;
    auto* general = new CountingPage("General");
    auto* timing = new CountingPage("Timing");
    sheet.add_page(general);
    sheet.add_page(timing);
    EXPECT_EQ(sheet.inq_active_page(), general);
    EXPECT_EQ(general->activations, 1);
    sheet.refresh_active_page();
    // One refresh came when the page became active as the first one added, the other from the
    // explicit call.
    EXPECT_EQ(general->refreshes, 2);
    EXPECT_EQ(timing->refreshes, 0);
    general->may_leave = false;
    sheet.setCurrentIndex(1);  // the user's click
    EXPECT_EQ(sheet.inq_active_page(), general);
    // The tab has to move back as well, or the sheet would show one page while another counts as
    // active.
    EXPECT_EQ(sheet.currentIndex(), 0);
    general->may_leave = true;
    sheet.setCurrentIndex(1);
    EXPECT_EQ(sheet.inq_active_page(), timing);
    EXPECT_EQ(timing->activations, 1);
    EXPECT_EQ(timing->refreshes, 1);
}

TEST(SplitterTest, FirstRowTakesItsHeightWithinTheMinimums) {
    KRVAppTestHarness harness;
    KRVSplitter splitter;
    splitter.resize(300, 400);
    splitter.set_pane(0, new QWidget);
    splitter.set_pane(1, new QWidget);
    splitter.set_row_info(0, 120, 40);
    splitter.set_row_info(1, 0, 100);
    splitter.show();
    splitter.recalc_layout();
    int height = 0;
    int minimum = 0;
    splitter.inq_row_info(0, height, minimum);
    EXPECT_EQ(height, 120);
    EXPECT_EQ(minimum, 40);
    // Of the 400 pixels, 390 would leave 10 for the second row, whose minimum is 100. The first
    // row can therefore get no more than 300, less whatever the divider takes.
    splitter.set_row_info(0, 390, 40);  // leaves the second row its minimum
    splitter.recalc_layout();
    splitter.inq_row_info(1, height, minimum);
    EXPECT_GE(height, 100);
}

TEST(ResizeManagerTest, ControlsKeepTheirEdgesByConstraint) {
    const QRect from(0, 0, 200, 100);
    const QRect to(0, 0, 300, 160);
    const QRect control(20, 10, 50, 20);
    struct Case {
        int h, v;
        QRect expected;
    };
    // The page grows by 100 across and 60 down. Constraint 0 changes nothing, 1 adds the growth to
    // the size (50 to 150, 20 to 80), 2 adds it to the position (20 to 120), and 3 adds half of it
    // to the position (20 to 70, 10 to 40).
    for (const Case& c : {Case{0, 0, QRect(20, 10, 50, 20)}, Case{1, 1, QRect(20, 10, 150, 80)},
                          Case{2, 0, QRect(120, 10, 50, 20)}, Case{3, 0, QRect(70, 10, 50, 20)},
                          Case{3, 3, QRect(70, 40, 50, 20)}, Case{0, 1, QRect(20, 10, 50, 80)}}) {
        EXPECT_EQ(KRVResizeManager::place(control, from, to, c.h, c.v), c.expected)
            << c.h << "," << c.v;
    }
}

TEST(ResizeManagerTest, PagesLayOutAgainAndCentreGroupsBetweenPlaceholders) {
    KRVAppTestHarness harness;
    KRVForm page;
    page.resize(200, 100);
    page.add_control(1006, new QWidget)->setGeometry(0, 0, 10, 10);
    page.add_control(1007, new QWidget)->setGeometry(190, 0, 10, 10);
    page.add_control(3180, new QWidget)->setGeometry(40, 5, 30, 10);
    page.add_control(3181, new QWidget)->setGeometry(80, 5, 30, 10);
    page.add_control(2000, new QWidget)->setGeometry(10, 60, 180, 30);
    KRVResizeManager manager(&page);
    manager.add(1007, 2, 0);
    manager.add(2000, 1, 1);
    // The first two ids are the group and the last two its placeholders. The right one, 1007,
    // moves with the page edge, so the group must be centred by its new place, not the old one.
    manager.build_centre_top_group(3180, 3181, 1006, 1007);
    // Controls are placed and rules given while the page is still 200 by 100, the size from which
    // the later growth is reckoned.
    manager.init(-1);
    page.resize(400, 200);
    manager.resize();
    EXPECT_EQ(page.find_control(1007)->geometry(), QRect(390, 0, 10, 10));
    // The page gained 200 across and 100 down, and constraint 1 in both directions puts that into
    // the size: 180 becomes 380 and 30 becomes 130.
    EXPECT_EQ(page.find_control(2000)->geometry(), QRect(10, 60, 380, 130));
    // The group (40..110, 70 wide) centred between x = 10 and x = 390.
    EXPECT_EQ(page.find_control(3180)->geometry().left(), 10 + (380 - 70) / 2);
    // The group moves as one: its left edge lands at 165 and this control at 205, keeping the
    // distance of 40 it had at the start (80 against 40).
    EXPECT_EQ(page.find_control(3181)->geometry().left(), 10 + (380 - 70) / 2 + 40);
    EXPECT_EQ(manager.inq_minimum_size().width(), 20);
}
