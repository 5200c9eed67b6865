/*
 * Gives the painting side the current browser's selection and writes single drawings as TIFF
 * files. The selection is gathered from the current browser window, its document and its canvas,
 * any of which may be absent. A drawing is composed into a pixmap in memory by two threads and
 * written only when both are done.
 */
#include "pigmora/app/PGBrowserFns.h"

#include <string>
#include <thread>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGDoc.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingComposer.h"
#include "platform/drawstore/ztstore/LCol2VisAttArray.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TiffWriter.h"

DrawingList* inq_browser_selection(int& first, int& last, const LCol2VisAtt*& map,
                                   KRVString& name) {
    // The results are cleared first, so every early return leaves them defined. The map and the
    // name are filled before the canvas is asked, so they can be set even when null is returned.
    first = -1;
    last = -1;
    map = nullptr;
    name = KRVString();
    PGBrowserWindow_PBC* window = PGBrowserWindow_PBC::inq_curr_window();
    if (window == nullptr) {
        return nullptr;
    }
    map = window->inq_lcol2visatt();
    if (PGDoc* doc = window->inq_doc(); doc != nullptr && doc->inq_file() != nullptr) {
        name = doc->inq_file()->inq_string_value("Name");
    }
    SeqBrowserCanvas_PBC* canvas = window->inq_browser_canvas();
    if (canvas == nullptr || canvas->inq_list() == nullptr) {
        return nullptr;
    }
    canvas->inq_sel(&first, &last);
    return canvas->inq_list();
}

void spaces_to_underscores(KRVString& text) {
    std::string s = text.c_str();
    for (char& c : s) {
        if (c == ' ') {
            c = '_';
        }
    }
    text = KRVString(s.c_str());
}

bool write_drawing_tiff(const Drawing* drawing, const LCol2VisAtt* map, const KRVString& path,
                        KRVString* message) {
    if (drawing == nullptr || drawing->inq_width() <= 0 || drawing->inq_height() <= 0) {
        if (message != nullptr) {
            *message = "There is no drawing to write.";
        }
        return false;
    }
    const int width = drawing->inq_width();
    const int height = drawing->inq_height();
    KRVPixmap pixmap(width, height, 0);
    if (!pixmap.inq_is_valid()) {
        if (message != nullptr) {
            *message = "Not enough memory for the image.";
        }
        return false;
    }
    // The image keeps the drawing's scan resolution, so it prints at size.
    const double dpi = drawing->inq_align_info().inq_dpi();
    if (dpi > 0) {
        pixmap.set_dpi(dpi, 1.0);
    }
    const LCol2VisAttArray maps(1, map, 0, false);
    const DrawingComposer composer(drawing, &maps, true, true, true);
    // Drawing rows run upward, image rows top first. Two workers share the
    // rows, each with its own row cache (the composer itself is read only).
    auto compose_rows = [&](int y0, int y1) {
        DrawingComposer::RowCache cache;
        for (int y = y0; y < y1; ++y) {
            // Turns the picture over: in a drawing 100 rows high, drawing row 0 goes to image row
            // 99. Each drawing row has an image row of its own, so the two workers never write the
            // same one.
            composer.compose_row(y, 0, width, pixmap.inq_row(height - 1 - y), cache);
        }
    };
    // An odd row goes to the calling thread: 5 rows split into 0 to 1 and 2 to 4. With a single
    // row the second thread has an empty range and ends at once.
    const int half = height / 2;
    std::thread lower(compose_rows, 0, half);
    compose_rows(half, height);
    // The join must come before the write, which needs all the rows, and before the return, since
    // the worker uses this function's locals by reference.
    lower.join();
    std::string why;
    if (!TiffWriter::write_tiff_file(pixmap, path, TiffWriter::k_lzw, 0.0f, true, &why)) {
        if (message != nullptr) {
            *message = KRVString(why.c_str());
        }
        return false;
    }
    return true;
}
