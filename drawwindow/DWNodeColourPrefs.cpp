/*
 * Holds the fixed box colours of the drawing window's node glyphs: every kind but src shares one
 * pair, (0, 1, 0) plain and (0, 0.5, 0) selected, and a single object serves all callers.
 */
#include "drawwindow/DWNodeColourPrefs.h"

DWNodeColourPrefs::DWNodeColourPrefs()
    : m_src(0.5, 0, 0),
      m_src_selected(0.5, 0, 1),
      m_compositor(0, 1, 0),
      m_compositor_selected(0, 0.5, 0),
      m_pigmora(0, 1, 0),
      m_pigmora_selected(0, 0.5, 0),
      m_fielding(0, 1, 0),
      m_fielding_selected(0, 0.5, 0),
      m_translate(0, 1, 0),
      m_translate_selected(0, 0.5, 0),
      m_transform(0, 1, 0),
      m_transform_selected(0, 0.5, 0) {}

DWNodeColourPrefs::~DWNodeColourPrefs() = default;

DWNodeColourPrefs* inq_dwnode_colour_prefs() {
    // Never deleted: glyphs may draw during the program's teardown.
    static DWNodeColourPrefs* prefs = new DWNodeColourPrefs();
    return prefs;
}
