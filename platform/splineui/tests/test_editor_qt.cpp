// The Qt curve editor: its panels run through the scripted dialog call, and
// its view driven with Qt's own mouse events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splineui/FairingEasePanel_qt.h"
#include "platform/splineui/FairingEditor_qt.h"
#include "platform/splineui/FairingOscillatePanel_qt.h"
#include "platform/splineui/tests/FairingTestSupport.h"

using Kind = KRVScriptedUIServices::Kind;
using splineui_test::preset;

namespace {

// One scripted run of a panel. The fields are filled as text rather than as numbers, so that a
// case can also type something the form has to refuse; answer_ok false stands for the cancel
// button. expect_changed is checked against the return value, the number of edit callbacks and the
// final shape.
struct PanelCase {
    const char* name;
    int code;
    bool answer_ok;
    const char* first;   // text for the first field (null leaves it)
    const char* second;  // text for the second field
    bool expect_changed;
    const char* alert;  // the refusal the form shows, or null
};

// The ease amounts (out, in) or oscillation (cycles, amplitude) a case should
// end up with.
Fairing expected_shape(int code, double a, double b) {
    Fairing f(0);
    if (code == FairingShapes::EasePanel) {
        FairingShapes::apply_ease(&f, a, b);
    } else {
        // Both panels share one signature, so the cycle count arrives as a double; the cast back
        // is exact for the whole counts 3 and 1 passed in this file.
        FairingShapes::apply_oscillation(&f, static_cast<int>(a), b);
    }
    return f;
}

}  // namespace

// Each case gets its own editor and curve but shares the one harness, whose list of questions
// therefore keeps growing. A case queues its answer, starts the panel through set_fairing_type,
// and then compares the result, the callbacks, the questions asked and the curve.
TEST(FairingEditorPanels, CancelKeepsTheCurveAndScriptedValuesReshapeIt) {
    KRVAppTestHarness harness;
    const PanelCase cases[] = {
        {"ease cancelled", 14, false, "1", "1", false, nullptr},
        {"ease", 14, true, "0.2", "0.9", true, nullptr},
        {"ease beyond its range", 14, true, "1.7", "-0.4", true, nullptr},
        {"ease not a number", 14, true, "abc", "0.5", false, "Please enter a number."},
        {"oscillate cancelled", 13, false, "4", "1", false, nullptr},
        {"oscillate", 13, true, "3", "1", true, nullptr},
        {"oscillate beyond its range", 13, true, "0", "2.5", true, nullptr},
        {"oscillate cycles not whole", 13, true, "2.5", "0.5", false, "Please enter an integer."},
        {"oscillate amplitude not a number", 13, true, "2", "big", false, "Please enter a number."},
    };
    // Matched to cases by position, so a new case needs an entry at the same index. Where no
    // change is expected the default Fairing only fills the slot and is not read. The entries for
    // values beyond the range hold the limited amounts: 1.7 and -0.4 become 1 and 0, and 0 cycles
    // with amplitude 2.5 become 1 and 1.
    const Fairing expected[] = {
        Fairing(), expected_shape(14, 0.2, 0.9), expected_shape(14, 1, 0), Fairing(),
        Fairing(), expected_shape(13, 3, 1),     expected_shape(13, 1, 1), Fairing(),
        Fairing(),
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        const PanelCase& c = cases[k];
        FairingEditor editor;
        Fairing curve = preset(FairingShapes::SlowoutFlatSlowin);
        editor.set_current_fairing(&curve);
        int edits = 0;
        editor.set_edit_callback([&] { ++edits; });
        const int first_id =
            c.code == 14 ? FairingEasePanel::kEaseOutId : FairingOscillatePanel::kCyclesId;
        const int second_id =
            c.code == 14 ? FairingEasePanel::kEaseInId : FairingOscillatePanel::kAmplitudeId;
        // Queued before set_fairing_type because the dialog is asked and answered inside that
        // call. The captures by reference are good for that reason too: c and the two ids still
        // exist when the answer runs.
        harness.queue_dialog_answer([&](KRVForm& form) {
            form.set_text(first_id, c.first);
            form.set_text(second_id, c.second);
            return c.answer_ok;
        });
        // The size before the call is also the index of the first question this case causes,
        // whatever earlier cases have left in the list.
        const size_t asked_before = harness.ui().inq_questions().size();
        const bool changed = editor.set_fairing_type(c.code);
        EXPECT_EQ(changed, c.expect_changed) << c.name;
        EXPECT_EQ(edits, c.expect_changed ? 1 : 0) << c.name;
        const auto& questions = harness.ui().inq_questions();
        // Fatal on purpose: the next checks index questions[asked_before], which would be out of
        // bounds if nothing had been asked.
        ASSERT_GT(questions.size(), asked_before) << c.name;
        EXPECT_EQ(questions[asked_before].kind, Kind::dialog) << c.name;
        EXPECT_EQ(questions[asked_before].title,
                  KRVString(c.code == 14 ? "Ease Panel" : "Oscillate Panel"))
            << c.name;
        if (c.expect_changed) {
            EXPECT_TRUE(curve.is_same_shape(&expected[k])) << c.name;
        } else {
            Fairing unchanged = preset(FairingShapes::SlowoutFlatSlowin);
            EXPECT_TRUE(curve.is_same_shape(&unchanged)) << c.name;
        }
        // A refused entry adds two questions, the dialog and then the alert, and leaves the curve
        // alone although the dialog was answered with true. With 4 questions before the case, the
        // dialog is at index 4, the alert at 5 and the size is 6.
        if (c.alert) {
            ASSERT_EQ(questions.size(), asked_before + 2) << c.name;
            EXPECT_EQ(questions.back().kind, Kind::alert) << c.name;
            EXPECT_EQ(questions.back().message, KRVString(c.alert)) << c.name;
        } else {
            EXPECT_EQ(questions.size(), asked_before + 1) << c.name;
        }
    }
}

TEST(FairingEditorPanels, EachPanelStartsFromTheValuesLastConfirmed) {
    KRVAppTestHarness harness;
    FairingEditor editor;
    Fairing curve(5);
    editor.set_current_fairing(&curve);
    // No ease amount can be -1, so a panel that never ran its answer is caught by the comparisons
    // with 0.5.
    double seen_out = -1, seen_in = -1;
    harness.queue_dialog_answer([&](KRVForm& form) {
        form.inq_double(FairingEasePanel::kEaseOutId, seen_out);
        form.inq_double(FairingEasePanel::kEaseInId, seen_in);
        form.set_double(FairingEasePanel::kEaseOutId, 0.25);
        // Above the range on purpose: 3 is held to 1, and the next panel has to show that 1 rather
        // than the number typed.
        form.set_double(FairingEasePanel::kEaseInId, 3);
        return true;
    });
    ASSERT_TRUE(editor.create_ease_panel());
    EXPECT_EQ(seen_out, 0.5);
    EXPECT_EQ(seen_in, 0.5);
    // Only reads the fields and then cancels, so what it sees is what the editor filled in from
    // the confirmed run.
    harness.queue_dialog_answer([&](KRVForm& form) {
        form.inq_double(FairingEasePanel::kEaseOutId, seen_out);
        form.inq_double(FairingEasePanel::kEaseInId, seen_in);
        return false;
    });
    EXPECT_FALSE(editor.create_ease_panel());
    EXPECT_EQ(seen_out, 0.25);
    EXPECT_EQ(seen_in, 1);  // as it was taken
    // Unscripted, the panel is cancelled and counted unanswered.
    const int unanswered = harness.ui().inq_unanswered_count();
    EXPECT_FALSE(editor.set_fairing_type(FairingShapes::OscillatePanel));
    EXPECT_EQ(harness.ui().inq_unanswered_count(), unanswered + 1);
    // A whole-column curve is never reshaped by a panel: none is shown.
    editor.set_points_are_keys(true);
    // A cancelled dialog answers false as well, so the number of questions is compared to show
    // that no dialog came up.
    const size_t asked = harness.ui().inq_questions().size();
    EXPECT_FALSE(editor.create_ease_panel());
    EXPECT_EQ(harness.ui().inq_questions().size(), asked);
}

TEST(FairingEditorView, APointDraggedInTheViewReshapesTheCurveStepByStep) {
    KRVAppTestHarness harness;
    FairingEditor editor;
    // The caller owns the view. Declared after the editor, it is destroyed first, while the editor
    // it belongs to still exists.
    std::unique_ptr<GraphicCanvasView> view(editor.create_view());
    EXPECT_EQ(editor.inq_view(), view.get());
    // Size, show and event processing come before the first canvas_to_screen, so that the drag
    // positions are worked out for the view as it is laid out.
    view->resize(240, 240);
    view->show();
    QCoreApplication::processEvents();
    Fairing curve = preset(FairingShapes::SlowoutFlatSlowin);
    editor.set_current_fairing(&curve);
    int edits = 0;
    editor.set_edit_callback([&] { ++edits; });
    // Grabs the middle point of the preset at (0.5, 0.5). The last argument is the number of
    // moves, and each move reports one edit, hence the 4 expected below.
    harness.drag(view.get(), editor.canvas_to_screen(Vector2(0.5, 0.5)),
                 editor.canvas_to_screen(Vector2(0.7, 0.4)), 0, 4);
    EXPECT_EQ(edits, 4);
    const Vector2 p = curve.inq_control_point(1)->inq_position();
    // Within a pixel of where the pointer let go.
    const double pixel = 1.0 / editor.inq_plot_rect().inq_width();
    EXPECT_NEAR(p.x, 0.7, pixel);
    EXPECT_NEAR(p.y, 0.4, pixel);
    EXPECT_TRUE(curve.inq_control_point(1)->is_selected());
}

TEST(FairingEditorView, OnScreenSlowinIsDrawnAndRedrawnAfterADrag) {
    KRVAppTestHarness harness;
    FairingEditor editor;
    std::unique_ptr<GraphicCanvasView> view(editor.create_view());
    view->resize(240, 240);
    view->show();
    QCoreApplication::processEvents();
    Fairing curve = preset(FairingShapes::Slowin);
    editor.set_current_fairing(&curve);
    QCoreApplication::processEvents();

    QWidget* viewport = view->viewport();
    const QImage before = viewport->grab().toImage();
    ASSERT_FALSE(before.isNull());
    int dark = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            // The comparison adds 1 for each pixel darker than middle grey and 0 otherwise.
            dark += qGray(before.pixel(x, y)) < 128;
        }
    }
    // The curve and the marks, not an empty white view.
    EXPECT_GT(dark, 150);

    // The key's outgoing handle pulled out flat: a slow start.
    harness.drag(view.get(), editor.canvas_to_screen(Vector2(0.25, 0.25)),
                 editor.canvas_to_screen(Vector2(0.6, 0.05)), 0, 3);
    QCoreApplication::processEvents();
    const QImage after = viewport->grab().toImage();
    // Fatal because the loop below reads both images at the same coordinates.
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            changed += after.pixel(x, y) != before.pixel(x, y);
        }
    }
    EXPECT_GT(changed, 100);
    // A height under 0.25 at time 0.25 is below the diagonal, which makes the start slow.
    EXPECT_LT(curve.get_height_double(0.25), 0.25);

    // The pictures are kept only when the variable is set. The Qt platform name is part of the
    // file name, so runs on different platforms do not overwrite each other.
    if (const char* home = std::getenv("CELVAN_HOME")) {
        std::filesystem::create_directories(home);
        const std::string platform = QGuiApplication::platformName().toStdString();
        before.save(QString::fromStdString(std::string(home) + "/slowin_" + platform + ".png"));
        after.save(
            QString::fromStdString(std::string(home) + "/slowin_dragged_" + platform + ".png"));
    }
}
