#pragma once
// What the painting side asks of the browsers: the current browser's
// selection, and drawings written as images.

#include "platform/krvlib/KRVString.h"

class Drawing;
class DrawingList;
class LCol2VisAtt;

// The current browser window's drawing list (null without one), with its
// selection (first and last + 1; -1 and -1 without a list), its colour map
// and its document's "Name".
DrawingList* inq_browser_selection(int& first, int& last, const LCol2VisAtt*& map, KRVString& name);

// Replaces every space of text by "_".
void spaces_to_underscores(KRVString& text);

// Writes the drawing, painted with map, as an RGBA TIFF image at exactly
// path (written under a temporary name, then renamed). False, with nothing
// left at path, for a null drawing, a drawing without pixels or a write
// that failed (then *message says why, when given).
bool write_drawing_tiff(const Drawing* drawing, const LCol2VisAtt* map, const KRVString& path,
                        KRVString* message = nullptr);
