// The Set View panel: its arithmetic, the dialog run through the scripted
// services, unit changes and its life with the drawing window's scene.

#include <gtest/gtest.h>

#include <QComboBox>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "coversheet/CoverSheet.h"
#include "drawwindow/SetViewDialog.h"
#include "drawwindow/SetViewPanel.h"
#include "drawwindow/SetViewZoomPanWatcher.h"
#include "drawwindow/tests/DWTestSupport.h"
#include "platform/krvlib/KRVUnitType.h"
#include "platform/panelkit/KRVFormDialog_qt.h"
#include "platform/panelkit/KRVForm_qt.h"

namespace {

// Unit numbers start at 1 while the dialog's list counts from 0, so unit 6 sits at list index 5.
// The unit list test relies on this when it expects no_units - 1.
constexpr int no_units = 6;

// Fixture for tests that drive a ready-made panel. The constructor switches it to No Units first,
// so a typed 100 means 100 scene units in every later apply and read-back.
struct SetViewScene : DWScene {
    SetViewScene() {
        panel = std::make_unique<SetViewPanel>(
            editor(), [this](const KRVString& name) { shown_names.push_back(name); });
        // Scene units, so sizes read as they are typed.
        panel->change_unit(no_units, panel->inq_east_west(), panel->inq_north_south(), 1);
    }
    // The panel must go before the members are destroyed. Members are destroyed in reverse order,
    // so shown_names would otherwise go first while the panel still held a callback that appends
    // to it.
    ~SetViewScene() { panel.reset(); }

    // Queues a script for the next dialog. Its return value is the user's answer, true for OK and
    // false for cancel, and a dialog without a form counts as a cancel. Scripts that capture
    // locals by reference need those locals to live until run() has returned.
    void answer(std::function<bool(KRVForm&)> script) {
        alerts.queue_dialog_answer([script](KRVModalDialog& dialog) {
            KRVForm* form = KRVFormDialog::form_of(dialog);
            return form != nullptr && script(*form);
        });
    }

    std::unique_ptr<SetViewPanel> panel;
    std::vector<KRVString> shown_names;
};

}  // namespace

// The expected zoom follows from three factors: a scene unit is 1.2 canvas units, the margin
// multiplies by 1.1, and the result must fit the 600 high side. Size 100 gives 120, then 132, so
// the zoom is 600 / 132, about 4.55.
TEST(SetView, SizeWithItsMarginFillsTheShorterSideOfTheView) {
    SetViewScene s;
    // The expected zooms hold only for an 800 by 600 view, so the test stops here if the fixture's
    // window has another size.
    ASSERT_EQ(s.camera()->inq_visible_rect().inq_width(), 800);
    ASSERT_EQ(s.camera()->inq_visible_rect().inq_height(), 600);
    struct Case {
        double size, zoom;
    };
    const Case cases[] = {
        {10, 600 / (1.1 * 12)},
        {100, 600 / (1.1 * 120)},
        {250, 600 / (1.1 * 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        s.panel->apply(KRVString("0"), KRVString("0"), c.size);
        // The tolerance scales with the expected zoom, so the large and small sizes are checked to
        // the same relative precision.
        EXPECT_NEAR(s.camera()->inq_zoom(), c.zoom, 1e-9 * c.zoom);
    }
    // A size of 0 or below is the smallest size, never a division by zero.
    s.panel->apply(KRVString("0"), KRVString("0"), 0.001);
    const double smallest = s.camera()->inq_zoom();
    for (double size : {0.0, -5.0}) {
        // Going back to 100 first moves the zoom away from the smallest size. Without it the
        // comparison would also pass if the next apply did nothing at all.
        s.panel->apply(KRVString("0"), KRVString("0"), 100);
        s.panel->apply(KRVString("0"), KRVString("0"), size);
        EXPECT_EQ(s.camera()->inq_zoom(), smallest) << size;
        EXPECT_TRUE(std::isfinite(s.camera()->inq_zoom_origin().x));
    }
}

TEST(SetView, AppliedPlaceIsWhatTheViewReadsBack) {
    SetViewScene s;
    s.panel->apply(KRVString("50"), KRVString("-20"), 10);
    // (50, -20) scene units is (60, -24) canvas units, in the middle.
    const double z = s.camera()->inq_zoom();
    // The zoom origin is the view's corner, so half the view, 400 by 300 pixels, is divided by the
    // zoom to reach the middle. At size 10 the zoom is 600 / 13.2, half the width is 8.8 canvas
    // units, and the origin's x should be 51.2.
    EXPECT_NEAR(s.camera()->inq_zoom_origin().x + 400 / z, 60, 1e-9);
    EXPECT_NEAR(s.camera()->inq_zoom_origin().y + 300 / z, -24, 1e-9);
    // Rebuilds the three texts from the camera alone, so the checks below cover the inverse
    // arithmetic and not just the strings that were passed to apply.
    s.panel->refresh_from_view();
    EXPECT_DOUBLE_EQ(std::atof(s.panel->inq_east_west().c_str()), 50);
    EXPECT_DOUBLE_EQ(std::atof(s.panel->inq_north_south().c_str()), -20);
    EXPECT_DOUBLE_EQ(std::atof(s.panel->inq_size().c_str()), 10);
    // The view node is cleared and the window shows the view's name.
    ASSERT_EQ(s.shown_names.size(), 1u);
    EXPECT_EQ(s.shown_names[0], s.editor()->inq_view_node_name());
    EXPECT_EQ(s.editor()->inq_view_node_instance(), nullptr);
}

// The same view is read in two units: 120 scene units at 60 to the inch must read as 2, and the
// east-west place of 60 as 1.
TEST(SetView, ChangingTheUnitRewritesTheTextsInIt) {
    SetViewScene s;
    s.panel->apply(KRVString("60"), KRVString("0"), 120);
    s.panel->refresh_from_view();
    // Inches: 60 scene units to the inch.
    s.panel->change_unit(2, s.panel->inq_east_west(), s.panel->inq_north_south(), 120);
    EXPECT_DOUBLE_EQ(std::atof(s.panel->inq_east_west().c_str()), 1);
    EXPECT_DOUBLE_EQ(std::atof(s.panel->inq_size().c_str()), 2);
    EXPECT_EQ(s.panel->inq_converter().inq_default_unit(), 2);
    // An unknown unit changes nothing.
    s.panel->change_unit(12, KRVString("7"), KRVString("7"), 7);
    // The refused call passed 7 for all its values, so an east-west text that still reads 1 shows
    // that neither the unit nor the texts were taken over.
    EXPECT_EQ(s.panel->inq_converter().inq_default_unit(), 2);
    EXPECT_DOUBLE_EQ(std::atof(s.panel->inq_east_west().c_str()), 1);
}

TEST(SetView, DialogAppliesOnSetViewAndLeavesTheViewOnCancelOrBadInput) {
    SetViewScene s;
    s.panel->apply(KRVString("0"), KRVString("0"), 100);
    const double zoom = s.camera()->inq_zoom();
    const Vector2 origin = s.camera()->inq_zoom_origin();
    // ok is the answer the script gives and applied is what run() must return. They differ in the
    // "not a number" case, where OK is pressed but the text is refused.
    struct Case {
        const char* name;
        const char* size;
        bool ok;
        bool applied;
    };
    // The applied case has to come last. Each pass expects the dialog to open at size 100, and the
    // first two compare the camera with the values saved before the loop.
    const Case cases[] = {
        {"cancel", "10", false, false},
        {"not a number", "ten", true, false},
        {"set view", "10", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KRVString seen_size;
        s.answer([&](KRVForm& form) {
            // The text is read before it is overwritten, because it is the only record of what the
            // dialog showed on opening.
            seen_size = form.inq_text(SetViewDialog::id_size);
            form.set_text(SetViewDialog::id_size, KRVString(c.size));
            return c.ok;
        });
        EXPECT_EQ(s.panel->run(), c.applied);
        // The dialog opened on the current view.
        EXPECT_DOUBLE_EQ(std::atof(seen_size.c_str()), 100);
        if (c.applied) {
            EXPECT_NEAR(s.camera()->inq_zoom(), 600 / (1.1 * 12), 1e-9);
        } else {
            EXPECT_EQ(s.camera()->inq_zoom(), zoom);
            EXPECT_EQ(s.camera()->inq_zoom_origin(), origin);
        }
    }
    // The refused OK told the user why.
    bool told = false;
    // Looks through all recorded questions instead of just the last, so the check does not depend
    // on what else was asked.
    for (const auto& q : s.alerts.inq_questions()) {
        told = told || q.message == KRVString("Please enter a number.");
    }
    EXPECT_TRUE(told);
    EXPECT_EQ(s.panel->inq_dialog(), nullptr);
}

TEST(SetView, UnitListNamesTheElevenUnitsAndAChoiceRewritesTheFields) {
    SetViewScene s;
    s.panel->apply(KRVString("60"), KRVString("0"), 120);
    std::vector<KRVString> names;
    KRVString east_west;
    s.answer([&](KRVForm& form) {
        // The combo box is needed directly because the item texts are read from it and its signal
        // is sent by hand below.
        auto* units = form.control<QComboBox>(SetViewDialog::id_units);
        for (int i = 0; units != nullptr && i < units->count(); ++i) {
            names.push_back(KRVString(units->itemText(i).toUtf8().constData()));
        }
        EXPECT_EQ(form.inq_index(SetViewDialog::id_units), no_units - 1);
        // The user picks "Inches".
        form.set_index(SetViewDialog::id_units, 1);
        // Qt sends activated only for a choice made by the user, not for an index set by code. The
        // test therefore sends it itself, after the index is set, to trigger the rewrite of the
        // fields.
        emit units->activated(1);
        // Read inside the script, while the form is still open. The script then cancels, so the
        // new text comes from the unit choice and not from an applied view.
        east_west = form.inq_text(SetViewDialog::id_east_west);
        return false;
    });
    s.panel->run();
    const std::vector<KRVString> want = {"Fields",      "Inches",   "Hundredths", "Centimeters",
                                         "Millimeters", "No Units", "Pixels",     "5000 Center",
                                         "Percent",     "Degrees",  "Radians"};
    // Order matters as well as spelling, since a name's position plus one is its unit number:
    // "Inches" at index 1 is unit 2.
    EXPECT_EQ(names, want);
    EXPECT_DOUBLE_EQ(std::atof(east_west.c_str()), 1);
}

// Uses the plain DWScene, because here press_set_view has to create the panel in an empty slot.
TEST(SetView, PanelIsMadeOnFirstUseKeptAndGoesWithTheScene) {
    DWScene s;
    std::unique_ptr<SetViewPanel> slot;
    s.alerts.queue_dialog_answer([](KRVModalDialog&) { return false; });
    SetViewPanel::press_set_view(slot, s.editor());
    ASSERT_NE(slot, nullptr);
    SetViewPanel* first = slot.get();
    EXPECT_EQ(s.scene->inq_cover_sheet()->inq_zoom_pan_watcher(), slot->inq_watcher());
    s.alerts.queue_dialog_answer([](KRVModalDialog&) { return false; });
    SetViewPanel::press_set_view(slot, s.editor());
    // The same pointer after a second press shows that the panel was kept, not replaced by an
    // equal one.
    EXPECT_EQ(slot.get(), first);

    SetViewPanel::scene_changed(slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(s.scene->inq_cover_sheet()->inq_zoom_pan_watcher(), nullptr);

    // A scene change while the dialog is shown closes it unapplied.
    const double zoom = s.camera()->inq_zoom();
    // The slot is empty again here, so the press below makes a new panel. The script drops that
    // panel while its dialog is still being answered, then returns true, so the false result shows
    // that even an OK is discarded.
    s.alerts.queue_dialog_answer([&](KRVModalDialog& dialog) {
        KRVFormDialog::form_of(dialog)->set_text(SetViewDialog::id_size, KRVString("3"));
        SetViewPanel::scene_changed(slot);
        return true;
    });
    EXPECT_FALSE(SetViewPanel::press_set_view(slot, s.editor()));
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(s.camera()->inq_zoom(), zoom);
}

TEST(SetView, TheViewsWatcherCopiesThePanelsTextsIntoAnOpenDialog) {
    SetViewScene s;
    s.panel->apply(KRVString("0"), KRVString("0"), 100);
    KRVString before;
    KRVString after;
    s.answer([&](KRVForm& form) {
        before = form.inq_text(SetViewDialog::id_size);
        // Doubling the zoom halves the visible size, so 100 must become 50. The panel's texts are
        // refreshed before view_changed, because the watcher copies those texts and would
        // otherwise copy the old ones.
        s.camera()->set_zoom(0, 0, s.camera()->inq_zoom() * 2, false);
        s.panel->refresh_from_view();
        s.camera()->view_changed();
        after = form.inq_text(SetViewDialog::id_size);
        return false;
    });
    s.panel->run();
    EXPECT_DOUBLE_EQ(std::atof(before.c_str()), 100);
    EXPECT_DOUBLE_EQ(std::atof(after.c_str()), 50);
}
