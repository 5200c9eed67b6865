#pragma once
// Levels of drawn pages for Folvane's window tests: a page is a ring on
// white paper, 160 x 120 pixels at 100 dots an inch; a level of them is
// made through File > New > Level, saved and opened again as File > Open
// opens it, and shown in the browser. Header only.

#include <gtest/gtest.h>

#include <QRect>
#include <QString>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/pgfvui/MFCZtWindow_qt.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "scan/folvane/FVApp_qt.h"
#include "scan/folvane/FVSeqBrowserWindow_qt.h"

namespace ring_levels {

// A new drawing of the page, for DrawingListUtils::insert_drawing to own.
inline Drawing* page() {
    auto* pixels = new KRVPixmap(160, 120, kPixTypeGrey8);
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
            const double d = (x - 80.0) * (x - 80.0) + (y - 60.0) * (y - 60.0);
            pixels->inq_row(y)[x] = (d > 30 * 30 && d < 34 * 34) ? 0 : 255;
        }
    }
    auto* image =
        new AlignedImage(pixels, true, BitmapAlignment(100, Vector2(-48, -36), "", 0, 0, 0));
    return new RefDrawing(&image, new KRVFile(), nullptr, nullptr);
}

// count numbers from first, step apart, as text ("1", "2", ...).
inline std::vector<std::string> numbered(int first, int count, int step = 1) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(std::to_string(first + i * step));
    }
    return out;
}

// Adds a page to the end of the open level for each of numbers, named
// "<level name> <number>", saves the level and opens it again.
inline ::testing::AssertionResult add_pages(FVApp_PBC& app,
                                            const std::vector<std::string>& numbers) {
    if (app.inq_drawings() == nullptr || app.inq_document() == nullptr) {
        return ::testing::AssertionFailure() << "no level is open";
    }
    const KRVString name = app.inq_document()->inq_string_value("Name");
    const KRVString path = app.inq_document()->inq_local_path();
    for (const std::string& number : numbers) {
        DrawingListUtils::insert_drawing(app.inq_drawings(), app.inq_drawings()->size(),
                                         name + " " + number, page(), *app.inq_document());
    }
    app.set_document_changed(true);
    if (!app.save_document() || !app.close_document("Closing")) {
        return ::testing::AssertionFailure() << "the level could not be saved";
    }
    app.open_document_file(path);
    if (app.inq_drawings() == nullptr) {
        return ::testing::AssertionFailure() << "the level did not open again";
    }
    return ::testing::AssertionSuccess();
}

// Makes the level named name at path through File > New > Level (the
// harness answering its questions) with a page for each of numbers, saved
// and open.
inline ::testing::AssertionResult make_level(KRVAppTestHarness& harness, FVApp_PBC& app,
                                             const std::string& path, const char* name,
                                             const std::vector<std::string>& numbers) {
    harness.ui().queue_save_answer(KRVString(path));
    harness.ui().queue_string_answer(KRVString(name));
    app.menu_command(FVApp_PBC::tag_new_level);
    if (app.inq_drawings() == nullptr) {
        return ::testing::AssertionFailure() << "the level " << path << " was not made";
    }
    return add_pages(app, numbers);
}

// Shows the main frame at main_geometry with the browser 1100 x 460 at the
// top of its window area, and activates it; the browser's canvas view.
inline GraphicCanvasView* show_browser(FVApp& app, const QRect& main_geometry) {
    KRVMainFrame* main = app.inq_main_frame();
    main->setGeometry(main_geometry);
    main->show();
    MFCZtWindow* frame = app.inq_browser_window()->inq_zt_frame();
    frame->resize(1100, 460);
    frame->show();
    main->activateWindow();
    return frame->findChild<GraphicCanvasView*>(QStringLiteral("Browser Canvas"));
}

}  // namespace ring_levels
