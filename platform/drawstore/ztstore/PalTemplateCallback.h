#pragma once
// PalTemplateCallback: told when a palette template's colours change, so a
// view showing the template can redraw. Not owned by the template.

class PalTemplate;

class PalTemplateCallback {
  public:
    virtual ~PalTemplateCallback();
    // A colour was added, removed or renamed (also by undo and redo).
    virtual void template_changed(PalTemplate* t) = 0;
};
