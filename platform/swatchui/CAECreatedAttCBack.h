#pragma once
// CAECreatedAttCBack: what a palette canvas calls when it has made a new
// colour: the current-attribute editor it is bound to shows the colour.
class CurrAttrEditor;
class PalPalette;

class CAECreatedAttCBack {
  public:
    // editor is not owned and may be null (then nothing is shown).
    explicit CAECreatedAttCBack(CurrAttrEditor* editor) : m_editor(editor) {}
    virtual ~CAECreatedAttCBack();
    CAECreatedAttCBack(const CAECreatedAttCBack&) = delete;
    CAECreatedAttCBack& operator=(const CAECreatedAttCBack&) = delete;

    virtual void created(PalPalette* palette, int index);
    CurrAttrEditor* inq_editor() const { return m_editor; }

  private:
    CurrAttrEditor* m_editor;
};
