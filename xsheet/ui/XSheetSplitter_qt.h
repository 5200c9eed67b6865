#pragma once

// The splitter between the exposure sheet's header and its canvas. A press
// on its bar takes the keyboard focus before the bar moves, so a header
// field being typed into gives up its text (and the sheet follows it)
// first, as leaving the field any other way does.

#include "platform/panelkit/KRVSplitter_qt.h"

class QSplitterHandle;

class XSheetSplitter : public KRVSplitter {
  public:
    explicit XSheetSplitter(QWidget* parent = nullptr);
    ~XSheetSplitter() override;

  protected:
    QSplitterHandle* createHandle() override;
};
