/*
 * Works out the page grid of a printed sheet and the text line at each page's foot. The
 * constructor does the whole layout once: pages down come from the row count, pages across from
 * the column widths, and one rectangle is stored per page. Later calls only read that grid.
 * inq_page goes from a number to a rectangle, while page_label goes the other way, from a drawing
 * rectangle through page_index_for back to a page, so both rely on the same index order.
 */
#include "xsheet/ui/XSheetPrintInfo.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/krvlib/KRVDate.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVTime.h"
#include "scene/KRVScene.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetFont.h"

namespace {

// Rows that fit in height; at least one, so that a short page still moves
// the sheet on.
int rows_in(double height, double row_height) {
    // Written as a negation so that a NaN row height is caught too, not only zero and negative
    // ones.
    if (!(row_height > 0.0)) {
        return 1;
    }
    // Partial rows are dropped: 350 / 17 is 20.6, so 20 rows fit. A negative height, from a page
    // shorter than its label strip, ends as 1.
    const double rows = std::floor(height / row_height);
    return rows < 1.0 ? 1 : static_cast<int>(rows);
}

// A missing sheet, model or scene gives an empty string, the same as a scene without a file;
// page_label turns both into "Untitled".
KRVString scene_path_of(DisplayXSheet* sheet) {
    XSheet* xsheet = sheet != nullptr ? sheet->inq_xsheet() : nullptr;
    KRVScene* scene = xsheet != nullptr ? xsheet->inq_scene() : nullptr;
    return scene != nullptr ? scene->inq_current_file() : KRVString();
}

}  // namespace

// The layout is a snapshot: if rows or columns change later, a new object is needed. The sheet
// pointer is kept for the labels, so the sheet must outlive this object.
XSheetPrintInfo::XSheetPrintInfo(DisplayXSheet* sheet, double page_width, double page_height,
                                 double first_page_offset)
    : m_sheet(sheet),
      m_page_width(page_width),
      m_page_height(page_height),
      m_first_page_offset(first_page_offset) {
    const int lines = sheet != nullptr ? sheet->inq_total_lines() : 0;
    const double rh = sheet != nullptr ? sheet->inq_row_height() : 17.0;
    const int first_rows = rows_in(page_height - label_strip - first_page_offset, rh);
    const int rows = rows_in(page_height - label_strip, rh);
    // With 50 lines and 20 rows on each page, 30 / 20 rounds up to 2 further pages, 3 in all. An
    // empty sheet gives -1 + 1 = 0, which is raised to 1 below.
    const double more = std::ceil(static_cast<double>(lines - first_rows) / rows);
    m_pages_down = static_cast<int>(more) + 1;
    if (m_pages_down < 1) {
        m_pages_down = 1;
    }

    // Bands of whole columns; a column wider than a page takes whole pages
    // and leaves its rest for the next columns.
    double used = 0.0;
    // m_pages_across starts at 1 and counts the band still being filled, so it grows when a band
    // is closed. On a page 500 wide, three columns of 200 close a band of 400 and leave 200 in the
    // open one.
    if (sheet != nullptr && page_width > 0.0) {
        for (KRVObject* o : sheet->inq_sub_column_list()) {
            auto* column = static_cast<DisplaySubColumn*>(o);
            const double width = column->inq_width();
            if (width > page_width) {
                ++m_pages_across;
                // Page 500, 100 used, column 1200: 400 fills the open band, 800 remains, one more
                // whole page is taken (k = 1) and 300 stays in the open band.
                const double rest = width - (page_width - used);
                m_band_widths.push_back(static_cast<int>(page_width));
                const int k = static_cast<int>(rest / page_width);
                for (int i = 0; i < k; ++i) {
                    m_band_widths.push_back(static_cast<int>(page_width));
                }
                m_pages_across += k;
                used = rest - k * page_width;
            } else if (used + width <= page_width) {
                used += width;
            } else {
                ++m_pages_across;
                m_band_widths.push_back(static_cast<int>(used));
                used = width;
            }
        }
    }
    // An empty open band is not a page. This also brings the count to 0 when there are no columns.
    if (used == 0.0) {
        --m_pages_across;
    } else {
        m_band_widths.push_back(static_cast<int>(page_width));
    }
    m_page_count = m_pages_across * m_pages_down;
    m_pages.resize(static_cast<size_t>(m_page_count));

    double left = -1.0;
    for (int across = 0; across < m_pages_across; ++across) {
        const double right = left + m_band_widths[static_cast<size_t>(across)];
        for (int down = 0; down < m_pages_down; ++down) {
            double top = 0.0;
            // The strip is added below the rows, so a page's rectangle reaches label_strip units
            // into the rows of the page beneath it.
            double bottom = -(first_page_offset + first_rows * rh + label_strip);
            if (down > 0) {
                top = -first_page_offset - (first_rows + (down - 1) * rows) * rh;
                bottom = top - (rows * rh + label_strip);
            }
            m_pages[static_cast<size_t>(across + down * m_pages_across)] =
                std::make_unique<KRVRectangle>(Vector2(left, bottom), Vector2(right, top));
        }
        left = right;
    }
}

XSheetPrintInfo::~XSheetPrintInfo() = default;

KRVRectangle XSheetPrintInfo::inq_page(int index) const {
    if (index < 1 || index > m_page_count || !m_pages[static_cast<size_t>(index - 1)]) {
        return KRVRectangle();
    }
    return *m_pages[static_cast<size_t>(index - 1)];
}

KRVString XSheetPrintInfo::band_letters(int across) {
    std::string letters;
    int n = across < 0 ? 0 : across;
    do {
        letters.insert(letters.begin(), static_cast<char>('A' + n % 26));
        // The - 1 makes "AA" follow "Z": 27 gives 'B', then 27 / 26 - 1 = 0 gives 'A' in front, so
        // "AB".
        n = n / 26 - 1;
    } while (n >= 0);
    return KRVString(letters);
}

XSheetFont* XSheetPrintInfo::inq_label_font() {
    static XSheetFont* font =
        new XSheetFont(0, static_cast<int>(label_strip * 0.5));  // kept to the end
    return font;
}

void XSheetPrintInfo::raise_bottom_for_label(KRVRectangle& rect) {
    rect.set_bottom(rect.inq_bottom() + label_strip);
}

int XSheetPrintInfo::page_index_for(const KRVRectangle& rect) const {
    double top = 0.0;
    double left = 0.0;
    if (m_sheet != nullptr && !m_sheet->inq_bounds().is_empty()) {
        const KRVRectangle bounds = m_sheet->inq_bounds().inq_rectangle();
        top = bounds.inq_top();
        left = bounds.inq_left();
    }
    const Vector2 point((rect.inq_left() + rect.inq_right()) / 2.0 - left,
                        (rect.inq_bottom() + rect.inq_top()) / 2.0 - (top + label_search_shift));
    // Edges count as inside and pages overlap by the label strip, so a point in two pages goes to
    // the lower index.
    for (int i = 0; i < m_page_count; ++i) {
        const KRVRectangle& page = *m_pages[static_cast<size_t>(i)];
        if (point.x >= page.inq_left() && point.x <= page.inq_right() &&
            point.y >= page.inq_bottom() && point.y <= page.inq_top()) {
            return i;
        }
    }
    return -1;
}

KRVString XSheetPrintInfo::page_label(const KRVRectangle& rect) const {
    const int index = page_index_for(rect);
    int sheet_number = 0;
    KRVString letters("A");
    // Index 4 with 3 pages across is 4 / 3 + 1 = 2 and 4 % 3 = 1, so "2B". The test on
    // m_pages_across keeps the division from zero.
    if (index >= 0 && m_pages_across > 0) {
        sheet_number = index / m_pages_across + 1;
        letters = band_letters(index % m_pages_across);
    }
    const std::string page = std::to_string(sheet_number) + letters.str();
    const std::string date = KRVDate().inq_date_string(2).str();
    const std::string time = KRVTime().inq_time_string(1).str();
    const std::string path = scene_path_of(m_sheet).str();
    if (KRVDefaults::inq_default("PrintFullPath", 0) != 0) {
        const std::string name = path.empty() ? "Untitled" : path;
        return KRVString("             " + page + ":" + name + ":" + date + ":" + time);
    }
    std::string name = path;
    // Trailing slashes go first, or the text after the last slash would be empty.
    while (name.size() > 1 && name.back() == '/') {
        name.pop_back();
    }
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    if (name.empty()) {
        name = "Untitled";
    }
    const KRVString label("Sheet " + page + " : " + name + " : " + date + " : " + time);
    GraphicCanvas_PBC* canvas = m_sheet != nullptr ? m_sheet->inq_canvas() : nullptr;
    if (inq_label_font()->inq_string_width(label, canvas) > rect.inq_width()) {
        return KRVString(page);
    }
    return label;
}

Vector2 XSheetPrintInfo::label_position(const KRVRectangle& rect) const {
    GraphicCanvas_PBC* canvas = m_sheet != nullptr ? m_sheet->inq_canvas() : nullptr;
    const double width = inq_label_font()->inq_string_width(page_label(rect), canvas);
    return Vector2((rect.inq_left() + rect.inq_right()) / 2.0 - width / 2.0,
                   rect.inq_bottom() + label_lift);
}
