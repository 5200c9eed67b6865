#pragma once
// ZtSelectTool: the Select tool of the painting canvas: panelkit's
// selection tool for the canvas's notes and arrows. A move of the selection
// moves the notes in it (their arrows keep pointing where they did),
// records each note's move on the canvas's recorder and closes the shown
// drawing's undo step as "Move": undo puts the notes back. Nothing is
// recorded when the move changed nothing in the drawing.
#include "platform/panelkit/SelectGTool.h"

class ZtDrawToolkit;

class ZtSelectTool : public SelectGTool {
  public:
    explicit ZtSelectTool(ZtDrawToolkit* toolkit);

    void transform_selection(const Matrix44& m) override;

  private:
    ZtDrawToolkit* m_kit;
};
