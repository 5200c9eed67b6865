/*
 * Fills a record of print choices once, from the constructor's arguments; having no setters, it
 * keeps them unchanged for its lifetime.
 */
#include "pigmora/app/DrawingPrintOptions.h"

DrawingPrintOptions::DrawingPrintOptions(const KRVString& title, bool visible_area, bool final_mode,
                                         bool best_fit, bool show_markup, bool show_palette)
    : m_title(title),
      m_visible_area(visible_area),
      m_final(final_mode),
      m_best_fit(best_fit),
      m_show_markup(show_markup),
      m_show_palette(show_palette) {}
