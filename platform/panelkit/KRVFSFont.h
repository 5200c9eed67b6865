#pragma once
// KRVFSFont: a font of one fixed pixel size; measures and draws like KRVFont.

#include "platform/panelkit/KRVFont.h"

class KRVFSFont : public KRVFont {
  public:
    KRVFSFont(int type = SansSerif, double size = 12) : KRVFont(type, size) {}
    ~KRVFSFont() override;
};
