#pragma once
// XSheetPrintInfo: how a printed exposure sheet is cut into pages, and the
// label line at the foot of each page.
//
// The sheet is cut into vertical bands of whole columns (a column wider than
// a page runs on over as many pages as it needs; the last band is always a
// full page wide) and horizontal bands of whole rows, each page keeping a
// strip of label_strip units at its foot for the label. Pages are numbered
// down the sheet (Sheet 1, 2, ...) and lettered across it (A .. Z, then AA,
// AB, ...).
//
// Page rectangles are in page coordinates: y grows upward and the top of the
// first page is 0; the first band starts at x = -1. Index = across + down x
// pages_across (0-based).
//
// A page too short for one row still holds one row, so the layout always
// ends. A sheet without columns has no pages.

#include <memory>
#include <vector>

#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"

class DisplayXSheet;
class XSheetFont;

class XSheetPrintInfo {
  public:
    static constexpr double label_strip = 20.0;
    static constexpr double label_lift = 4.0;
    static constexpr double page_margin = 50.0;
    static constexpr double printer_offset = 25.0;
    static constexpr double page_border = 3.0;
    static constexpr double label_search_shift = 130.0;

    // Lays out sheet (not owned) on pages of the printable size given.
    XSheetPrintInfo(DisplayXSheet* sheet, double page_width, double page_height,
                    double first_page_offset);
    XSheetPrintInfo(const XSheetPrintInfo&) = delete;
    XSheetPrintInfo& operator=(const XSheetPrintInfo&) = delete;
    ~XSheetPrintInfo();

    int inq_pages_across() const { return m_pages_across; }
    int inq_pages_down() const { return m_pages_down; }
    int inq_page_count() const { return m_page_count; }
    double inq_page_width() const { return m_page_width; }
    double inq_page_height() const { return m_page_height; }
    // The width of each vertical band, left to right.
    const std::vector<int>& inq_band_widths() const { return m_band_widths; }
    // The page with the 1-based index (a null rectangle outside 1 ..
    // page count).
    KRVRectangle inq_page(int index) const;

    // The label for the page a drawing rectangle (canvas units, while
    // printing) belongs to: "Sheet 2B : <scene file> : <date> : <time>", or
    // only "2B" when that is wider than the rectangle; with the setting
    // "PrintFullPath" not 0, 13 blanks, "2B", ":" and the scene's path,
    // date and time, unmeasured. An unsaved scene is "Untitled". A
    // rectangle in no page is page "0A".
    KRVString page_label(const KRVRectangle& rect) const;
    // Where the label's text starts: centred on the rectangle's bottom edge,
    // label_lift above it.
    Vector2 label_position(const KRVRectangle& rect) const;
    // Moves rect's bottom edge up by the label strip.
    static void raise_bottom_for_label(KRVRectangle& rect);
    // The letters of a band across: 0 "A", 25 "Z", 26 "AA", 27 "AB", ...
    static KRVString band_letters(int across);
    // The label font (font type 0, size 10), made on first use.
    static XSheetFont* inq_label_font();

  private:
    // The 0-based page holding the label point of rect; -1 for none.
    int page_index_for(const KRVRectangle& rect) const;

    DisplayXSheet* m_sheet;
    double m_page_width;
    double m_page_height;
    double m_first_page_offset;
    int m_pages_across = 1;
    int m_pages_down = 1;
    int m_page_count = 0;
    std::vector<int> m_band_widths;
    std::vector<std::unique_ptr<KRVRectangle>> m_pages;
};
