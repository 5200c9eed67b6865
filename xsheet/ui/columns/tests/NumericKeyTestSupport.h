#pragma once
// A sheet with the pointer tool and cell editor (ToolSheet) plus a column of
// numeric tracks without units, for the numeric key display's tests: keys
// made through the model, the point of each number of a key, and the texts
// a recording painter saw in a row.

#include <string>
#include <vector>

#include "platform/panelkit/RecordingPainter.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/ui/columns/DisplayNumericKeyCell.h"
#include "xsheet/ui/columns/DisplayNumericSubColumn.h"
#include "xsheet/ui/tests/PointerToolTestSupport.h"

struct NumericToolSheet : ToolSheet {
    explicit NumericToolSheet(int length = 20, int options = portable)
        : ToolSheet(length, options) {
        numbers = new Column();
        numbers->init_after_construction();
        numbers->set_header_text("V");
        sheet->add_column(numbers, nullptr);
        display->update_display_columns();
    }

    // A track of elements values per frame, in "No Units".
    NumericSubColumn* add_track(int elements) {
        auto* track = new NumericSubColumn(elements);
        track->init_after_construction();
        track->set_unit_type(6);
        numbers->add_sub_column(track, nullptr);
        display->update_display_columns();
        refresh();
        return track;
    }
    // A key at frame with the given values, interpolating.
    NumericKeyCell* key_at(NumericSubColumn* track, int frame, std::vector<double> values) {
        auto* key = static_cast<NumericKeyCell*>(track->make_key(frame));
        auto* data = static_cast<BaseNumericCellData*>(key->inq_data());
        for (size_t i = 0; i < values.size(); ++i) {
            data->set_element(static_cast<int>(i), values[i]);
        }
        refresh();
        return key;
    }
    void refresh() {
        display->install_contents();
        display->recalc_column_positions_and_width();
        for (int i = 0; i < numbers->inq_sub_column_list()->count(); ++i) {
            if (auto* shown = numeric_display(
                    static_cast<NumericSubColumn*>(numbers->inq_sub_column_list()->inq_at(i)))) {
                shown->update_value_width();
            }
        }
        display->recalc_column_positions_and_width();
    }
    static DisplayNumericSubColumn* numeric_display(NumericSubColumn* track) {
        return dynamic_cast<DisplayNumericSubColumn*>(track->inq_display_graphic());
    }
    static DisplayNumericKeyCell* shown(KeyCell* key) {
        return key ? dynamic_cast<DisplayNumericKeyCell*>(key->inq_display_cell()) : nullptr;
    }
    // The middle of the value box of element (increment false) or of its
    // increment box (true) in the key's row.
    static Vector2 number_point(KeyCell* key, int element, bool increment = false) {
        DisplayNumericKeyCell* cell = shown(key);
        DisplayNumericSubColumn* d = cell->inq_numeric_display();
        const double w = d->inq_value_width();
        const double b = d->inq_bracket_width();
        const bool brackets = (d->inq_display_type() / 10) % 10 != 1;
        const double per_element = brackets ? w + b + w + b : w;
        const KRVRectangle r = cell->inq_bounds().inq_rectangle();
        double x = r.inq_left() + element * per_element + w / 2.0;
        if (increment) {
            x += w / 2.0 + b + w / 2.0;
        }
        return Vector2(x, (r.inq_bottom() + r.inq_top()) / 2.0);
    }
    static double value_of(KeyCell* key, int element = 0) {
        return static_cast<BaseNumericCellData*>(key->inq_data())->inq_element(element);
    }

    Column* numbers = nullptr;
};

// The texts drawn with their anchor inside row's height and x range of
// display, white space stripped, left to right.
inline std::vector<std::string> texts_in_row(const RecordingPainter& painter,
                                             const DisplaySubColumn* display, int row) {
    const KRVRectangle r = display->inq_bounds_for_row(row);
    const double left = display->inq_top_point().x;
    const double right = left + display->inq_width();
    std::vector<std::pair<double, std::string>> found;
    for (const auto& item : painter.inq_items()) {
        if (item.kind != RecordingPainter::Text || item.at.y < r.inq_bottom() ||
            item.at.y > r.inq_top() || item.at.x < left || item.at.x >= right) {
            continue;
        }
        KRVString text = item.text;
        found.emplace_back(item.at.x, text.strip_whitespace().str());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (const auto& f : found) {
        out.push_back(f.second);
    }
    return out;
}
