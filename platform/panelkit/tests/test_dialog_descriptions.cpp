// Dialogs written as text: what a description builds, and how a bad one is
// refused (one message naming the file and the line, nothing built).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <fstream>
#include <string>
#include <vector>

#include "platform/panelkit/DialogBuilder_qt.h"
#include "platform/panelkit/DialogDescription.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/QPRFlexDialogBar_qt.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

const char* const k_good = R"(celvan-interface 1
# Two dialogs; ids only need to differ within one.
dialog 7 "Level Options"
  group 0 "Drawing"
    row
      check 10 "Onion skin" checked
      number 11 "3" readonly
      label 0 "frames"
    end
    list 12 "Before|After|Both"
  end
  group 20 "Colours" hidden
    colourwell 21 "Paper"
  end
  text 13 "No level"
  toggle 14 "" bitmap=LOCK
  button 15 "Up \"one\"" bitmap=ARROW_UP disabled
  button 1 "OK"
end

dialog 8 "Bar"
  check 10 "Spliced"
  colourwell 11 "Back"
  number 12 "1.5"
end
)";

// Binary mode stops line ends from being translated, so the file holds the same bytes that parse
// receives. The temporary stream closes at the end of the statement, so the text is fully written
// before a caller opens the file.
void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

// Runs each bad text twice, once through parse with a bare file name and once from disk through
// the builder, and expects the same line and reason from both. Only the name in front differs.
TEST(DialogDescriptionTest, ABadDescriptionIsRefusedWithItsFileAndLine) {
    struct Case {
        const char* name;
        const char* body;  // after the header line, which is line 1
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"unknown control", "dialog 1 \"D\"\n  slider 10 \"Speed\"\nend\n", 3,
         "unknown kind of control 'slider'"},
        {"duplicate id", "dialog 1 \"D\"\n  check 10 \"A\"\n  group 0 \"G\"\n    number 10 \"1\"\n",
         5, "id 10 is used twice in dialog 1 (first on line 3)"},
        {"unclosed quote", "dialog 1 \"D\"\n  check 10 \"On\n", 3, "a quoted text is not closed"},
        {"quote runs on", "dialog 1 \"D\"\n  check 10 \"On\"x\n", 3,
         "a quoted text runs into the next word"},
        {"no id", "dialog 1 \"D\"\n  check \"On\"\n", 3,
         "'check' needs an id and a text: check <id> \"<text>\""},
        {"id not a number", "dialog 1 \"D\"\n  check 1x \"On\"\n", 3,
         "'check' needs an id and a text: check <id> \"<text>\""},
        {"negative id", "dialog 1 \"D\"\n  check -4 \"On\"\n", 3,
         "'check' needs an id and a text: check <id> \"<text>\""},
        {"unknown flag", "dialog 1 \"D\"\n  check 10 \"On\" chekced\n", 3,
         "unknown flag 'chekced'"},
        {"plain flag with a value", "dialog 1 \"D\"\n  check 10 \"On\" checked=yes\n", 3,
         "the flag 'checked' takes no value"},
        {"bitmap without a name", "dialog 1 \"D\"\n  button 10 \"Up\" bitmap=\n", 3,
         "the flag 'bitmap' needs a name: bitmap=<name>"},
        {"end without dialog", "end\n", 2, "an \"end\" without a dialog"},
        {"end with words", "dialog 1 \"D\"\nend group\n", 3, "\"end\" stands alone on its line"},
        {"control outside", "check 10 \"On\"\n", 2, "'check' outside a dialog"},
        {"dialog in dialog", "dialog 1 \"D\"\ndialog 2 \"E\"\n", 3,
         "a dialog inside dialog 1 (is an \"end\" missing?)"},
        {"dialog twice", "dialog 1 \"D\"\nend\n\ndialog 1 \"E\"\n", 5,
         "dialog 1 is described twice (first on line 2)"},
        {"dialog without title", "dialog 1\n", 2,
         "a dialog needs an id and a title: dialog <id> \"<title>\""},
        {"group without end", "dialog 1 \"D\"\n  group 0 \"G\"\n    check 10 \"A\"\n", 3,
         "this group has no end"},
        {"dialog without end", "dialog 1 \"D\"\n  check 10 \"A\"\n", 2, "dialog 1 has no end"},
        {"binary junk", "dialog 1 \"D\"\n  \x01\x02\xff \"x\"\n", 3,
         "a control character in the line (is this a text file?)"},
    };
    // Qt needs an application object before any widget is made. The harness is declared ahead of
    // the forms, so it also outlives them.
    KRVAppTestHarness harness;
    ScratchFolder folder;
    for (const Case& c : cases) {
        // Adds the case's name to any failure inside the loop, as the checks are shared by all the
        // cases.
        SCOPED_TRACE(c.name);
        const std::string text = std::string("celvan-interface 1\n") + c.body;
        const std::string expected =
            std::string("options.dlg:") + std::to_string(c.line) + ": " + c.reason;
        DialogDescription description;
        KRVString error;
        EXPECT_FALSE(description.parse(text, KRVString("options.dlg"), error));
        EXPECT_EQ(error.str(), expected);
        // Dialogs read before the fault are dropped as well: in "dialog twice" the first one is
        // complete, yet it is not kept.
        EXPECT_TRUE(description.inq_dialogs().empty());

        // From a file the message names the path, and no control is made.
        const std::string path = folder / "options.dlg";
        write(path, text);
        KRVForm form;
        auto* layout = new QVBoxLayout(&form);
        KRVString build_error;
        EXPECT_FALSE(
            DialogBuilder::build_from_file(KRVString(path.c_str()), 1, form, layout, build_error));
        EXPECT_EQ(build_error.str(), path + ":" + std::to_string(c.line) + ": " + c.reason);
        // The search covers all levels below the form. The layout is not a QWidget, so it does not
        // count as a child here.
        EXPECT_TRUE(form.findChildren<QWidget*>().isEmpty());
    }
}

TEST(DialogDescriptionTest, NotADescriptionAtAll) {
    struct Case {
        const char* name;
        // A std::string rather than a plain pointer, because one case contains zero bytes, which
        // would end a C string early.
        std::string text;
        const char* error;
    };
    // An empty description is reported at its last line, which is 2 for the text with a comment
    // and a blank line. The zero bytes case passes its length explicitly: 19 characters of header
    // with the line end, plus 3 zeros, make 22.
    const Case cases[] = {
        {"empty", "", "d.txt:1: the description is empty"},
        {"comments only", "# nothing\n\n", "d.txt:2: the description is empty"},
        {"another header", "celvan-interface 2\n",
         "d.txt:1: this is not a dialog description (the first line must be \"celvan-interface "
         "1\")"},
        {"no header", "dialog 1 \"D\"\nend\n",
         "d.txt:1: this is not a dialog description (the first line must be \"celvan-interface "
         "1\")"},
        {"zero bytes", std::string("celvan-interface 1\n\0\0\0", 22),
         "d.txt:2: a control character in the line (is this a text file?)"},
    };
    for (const Case& c : cases) {
        DialogDescription description;
        KRVString error;
        EXPECT_FALSE(description.parse(c.text, KRVString("d.txt"), error)) << c.name;
        EXPECT_EQ(error.str(), c.error) << c.name;
    }
    DialogDescription description;
    KRVString error;
    // A file that cannot be found has no line to point to, so the message holds just the path and
    // the reason.
    EXPECT_FALSE(description.load(KRVString("/no/such/folder/d.txt"), error));
    EXPECT_EQ(error.str(), "/no/such/folder/d.txt: no such file");
}

TEST(DialogDescriptionTest, AGoodDescriptionReadsIntoDialogsAndControls) {
    DialogDescription description;
    KRVString error;
    ASSERT_TRUE(description.parse(k_good, KRVString("good.dlg"), error)) << error.str();
    ASSERT_EQ(description.inq_dialogs().size(), 2u);
    const DialogDescription::Dialog* dialog = description.find_dialog(7);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title.str(), "Level Options");
    EXPECT_EQ(dialog->line, 3);
    // Only the top level is counted: two groups, a text, a toggle and two buttons. The controls
    // inside the groups belong to the groups' own elements.
    ASSERT_EQ(dialog->elements.size(), 6u);

    // Number 11 sits in a row inside a group, so the search has to go down through both.
    const DialogDescription::Element* number = description.find_element(7, 11);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->kind.str(), "number");
    EXPECT_EQ(number->text.str(), "3");
    EXPECT_TRUE(number->has_flag("readonly"));
    EXPECT_EQ(number->line, 7);
    const DialogDescription::Element* up = description.find_element(7, 15);
    ASSERT_NE(up, nullptr);
    // The backslashes in the description only protect the quotes and are not part of the text.
    EXPECT_EQ(up->text.str(), "Up \"one\"");
    EXPECT_EQ(up->flag("bitmap").str(), "ARROW_UP");
    EXPECT_TRUE(up->has_flag("disabled"));
    // The same id in another dialog is another control; 0 is never found.
    EXPECT_EQ(description.find_element(8, 11)->kind.str(), "colourwell");
    // Dialog 7 uses 0 for both a group and a label, so 0 marks things without an id of their own.
    // It may repeat, and looking it up gives null.
    EXPECT_EQ(description.find_element(7, 0), nullptr);
    EXPECT_EQ(description.find_element(9, 10), nullptr);
    EXPECT_EQ(description.find_dialog(9), nullptr);
}

TEST(DialogDescriptionTest, TheBuilderMakesEachControlAndRegistersItById) {
    KRVAppTestHarness harness;
    DialogDescription description;
    KRVString error;
    ASSERT_TRUE(description.parse(k_good, KRVString("good.dlg"), error)) << error.str();
    KRVForm form;
    auto* layout = new QVBoxLayout(&form);
    std::vector<std::string> asked;
    // The builder asks the callback for an icon by the name in each bitmap flag. Recording the
    // names shows that it asks once per flag, in the order of the description.
    ASSERT_TRUE(DialogBuilder::build(*description.find_dialog(7), form, layout,
                                     [&asked](const KRVString& name) {
                                         asked.push_back(name.str());
                                         QPixmap pixmap(8, 8);
                                         // Any filled pixmap will do; it makes the icon non-null,
                                         // which is what the toggle is checked for below.
                                         pixmap.fill(Qt::red);
                                         return QIcon(pixmap);
                                     }));
    EXPECT_EQ(asked, (std::vector<std::string>{"LOCK", "ARROW_UP"}));

    auto* check = form.control<QCheckBox>(10);
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(check->text(), "Onion skin");
    auto* number = form.control<QLineEdit>(11);
    ASSERT_NE(number, nullptr);
    EXPECT_TRUE(number->isReadOnly());
    EXPECT_EQ(number->text(), "3");
    auto* list = form.control<QComboBox>(12);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    // The list's text is split at the bars, so "Before|After|Both" gives three entries and index 2
    // is the last.
    EXPECT_EQ(list->itemText(2), "Both");
    EXPECT_EQ(form.control<QLabel>(13)->text(), "No level");
    auto* toggle = form.control<QToolButton>(14);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isCheckable());
    EXPECT_FALSE(toggle->icon().isNull());
    auto* up = form.control<QPushButton>(15);
    ASSERT_NE(up, nullptr);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_EQ(up->text(), "Up \"one\"");
    EXPECT_NE(form.control<QPushButton>(1), nullptr);
    // The well itself answers its id, inside its hidden group.
    ASSERT_NE(form.control<KRVColourWell>(21), nullptr);
    auto* colours = form.control<QGroupBox>(20);
    ASSERT_NE(colours, nullptr);
    // The form is never shown, so isVisible would be false with or without the flag; isHidden asks
    // about the group's own state.
    EXPECT_TRUE(colours->isHidden());
    EXPECT_EQ(colours->title(), "Colours");
    EXPECT_TRUE(colours->isAncestorOf(form.control<KRVColourWell>(21)));
    // Row members sit in the group "Drawing", left to right.
    EXPECT_TRUE(check->parentWidget()->parentWidget()->inherits("QGroupBox"));

    // No layout: nothing is built.
    KRVForm other;
    // The other form is separate from the one filled above, so finding no children in it proves
    // that this call added none.
    EXPECT_FALSE(DialogBuilder::build(*description.find_dialog(7), other, nullptr));
    EXPECT_TRUE(other.findChildren<QWidget*>().isEmpty());
}

// Builds dialog 8 by two routes, straight into a bar, which takes no layout from the caller, and
// from a file into a form. The colour well must answer to the same id, 11, in both.
TEST(DialogDescriptionTest, ABarAndAFileBuildTheSameControls) {
    KRVAppTestHarness harness;
    DialogDescription description;
    KRVString error;
    ASSERT_TRUE(description.parse(k_good, KRVString("good.dlg"), error)) << error.str();
    QPRFlexDialogBar bar(nullptr);
    DialogBuilder::build_bar(*description.find_dialog(8), bar);
    EXPECT_NE(bar.control<QCheckBox>(10), nullptr);
    EXPECT_NE(bar.control<KRVColourWell>(11), nullptr);
    EXPECT_EQ(bar.control<QLineEdit>(12)->text(), "1.5");

    ScratchFolder folder;
    const std::string path = folder / "good.dlg";
    write(path, k_good);
    KRVForm form;
    auto* layout = new QVBoxLayout(&form);
    // The file describes two dialogs, and the number picks which one is built.
    ASSERT_TRUE(DialogBuilder::build_from_file(KRVString(path.c_str()), 8, form, layout, error));
    EXPECT_NE(form.control<KRVColourWell>(11), nullptr);
    KRVForm missing;
    auto* missing_layout = new QVBoxLayout(&missing);
    EXPECT_FALSE(
        DialogBuilder::build_from_file(KRVString(path.c_str()), 9, missing, missing_layout, error));
    // The text itself is valid, so the message names the path and the dialog asked for, without a
    // line number.
    EXPECT_EQ(error.str(), path + ": there is no dialog 9");
    EXPECT_TRUE(missing.findChildren<QWidget*>().isEmpty());
}
