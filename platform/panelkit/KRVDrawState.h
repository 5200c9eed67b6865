#pragma once
// KRVDrawState: how a display graphic or glyph is to be drawn.
//
// KRVDrawNormal draws it as it stands; KRVDrawDimmed draws it as drag
// feedback or greyed out (callers pick greyer colours for it).

enum KRVDrawState { KRVDrawNormal = 0, KRVDrawDimmed = 1 };
