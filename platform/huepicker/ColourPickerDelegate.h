#pragma once
// ColourPickerDelegate: hooks a program's colour chooser settings into the
// shared colour panel. A program holds one static delegate: it is built
// during static initialisation, before any window system exists, and only
// registers the settings (HSV view, no alpha channel), which the panel
// applies when it is first made; the destructor removes them again. Nothing
// else is called on it.
class ColourPickerDelegate {
  public:
    ColourPickerDelegate();
    ~ColourPickerDelegate();
    ColourPickerDelegate(const ColourPickerDelegate&) = delete;
    ColourPickerDelegate& operator=(const ColourPickerDelegate&) = delete;
};
