#pragma once
// A sheet shown on a canvas without a window, with an undo history, for the
// display tree's tests: columns of plain tracks, keys made through the
// model, and a sheet display whose header and footer sizes a test may set.

#include <memory>
#include <vector>

#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplayXSheet.h"

// A sheet display with the header and footer line counts of a test.
class SizedDisplayXSheet : public DisplayXSheet {
  public:
    SizedDisplayXSheet(XSheet* xsheet, int header, int footer)
        : DisplayXSheet(xsheet), m_header(header), m_footer(footer) {}
    int inq_header_lines() const override {
        return m_header >= 0 ? m_header : DisplayXSheet::inq_header_lines();
    }
    int inq_footer_lines() const override {
        return m_footer >= 0 ? m_footer : DisplayXSheet::inq_footer_lines();
    }

  private:
    int m_header;
    int m_footer;
};

struct ShownSheet {
    // A sheet of length frames with columns columns of tracks_each plain
    // tracks, shown on a canvas area of width x height units.
    explicit ShownSheet(int length = 50, int columns = 2, int tracks_each = 1, int header = -1,
                        int footer = -1, double height = 17.0 * 30, double width = 2000.0)
        : mngr(40), recorder(&mngr) {
        sheet = std::make_unique<XSheet>(nullptr);
        sheet->set_length(length);
        sheet->set_change_recorder(&recorder);
        for (int c = 0; c < columns; ++c) {
            add_model_column(tracks_each, ("C" + std::to_string(c)).c_str());
        }
        canvas = std::make_unique<GraphicCanvas_PBC>();
        canvas->resized(Vector2(width, height));
        display = new SizedDisplayXSheet(sheet.get(), header, footer);
        shown.canvas = canvas.get();
        shown.display = display;
        canvas->add_graphic(display);
        display->install_contents();
        display->fit_to_canvas();
        display->recalc_column_positions_and_width();
    }

    // The sheet lets go of the recorder; then the members go in reverse
    // order: the history first, while every display and key its steps point
    // at (or own, once undone) still stands, as a closing scene ends its
    // history before its windows.
    ~ShownSheet() { sheet->set_change_recorder(nullptr); }

    Column* add_model_column(int tracks, const char* name) {
        auto* column = new Column();
        column->init_after_construction();
        column->set_header_text(name);
        sheet->add_column(column, nullptr);
        for (int t = 0; t < tracks; ++t) {
            auto* sub = new SubColumn();
            sub->init_after_construction();
            column->add_sub_column(sub, nullptr);
        }
        return column;
    }

    Column* column(int i) const {
        return static_cast<Column*>(sheet->inq_sub_column_list()->inq_at(i));
    }
    SubColumn* track(int c, int t = 0) const {
        return static_cast<SubColumn*>(column(c)->inq_sub_column_list()->inq_at(t));
    }
    DisplayColumn* column_display(int i) const {
        return static_cast<DisplayColumn*>(column(i)->inq_display_graphic());
    }
    DisplaySubColumn* track_display(int c, int t = 0) const {
        return track(c, t)->inq_display_graphic();
    }
    std::vector<int> key_frames(SubColumn* sub) const {
        std::vector<int> frames;
        for (BaseCell* k = sub->inq_key_cell_list()->inq_first_cell(); k; k = k->inq_next()) {
            frames.push_back(k->inq_number());
        }
        return frames;
    }
    KRVString undo_label() const {
        KRVString label;
        mngr.can_undo(&label);
        return label;
    }

  private:
    // Takes the display off the canvas and deletes it; it goes after the
    // history and before the canvas and the sheet.
    struct Teardown {
        GraphicCanvas_PBC* canvas = nullptr;
        SizedDisplayXSheet* display = nullptr;
        ~Teardown() {
            if (canvas != nullptr) {
                canvas->remove_all_graphics(false);
            }
            delete display;
        }
    };

  public:
    std::unique_ptr<XSheet> sheet;
    std::unique_ptr<GraphicCanvas_PBC> canvas;
    SizedDisplayXSheet* display = nullptr;

  private:
    Teardown shown;

  public:
    ChangeMngr mngr;
    ChangeRecorder recorder;
};
