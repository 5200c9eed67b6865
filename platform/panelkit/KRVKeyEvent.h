#pragma once
// KRVKeyEvent: a key press or release, told by the framework's key code.
//
// Key codes are the framework's own numbers, the same on every platform;
// docs/input.md lists which physical key gives which code. Letters give their
// upper-case ASCII code whatever the Shift state; keys without a code of
// their own give 1000 plus the Unicode code point of the character they type,
// or NoKey when they type nothing.

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVEvent.h"

class KRVKeyEvent : public KRVEvent {
  public:
    enum KeyCode {
        NoKey = -1,
        Key0 = 0,  // '0' .. '9' of the main keyboard are 0 .. 9
        KeyEscape = 10,
        KeyInsert = 11,
        KeyHome = 12,
        KeyReturn = 13,  // Return and Enter
        KeySpace = 14,
        KeyEnd = 15,
        KeyPageUp = 16,
        KeyPageDown = 17,
        KeyLeft = 20,
        KeyRight = 21,
        KeyUp = 22,
        KeyDown = 23,
        KeyPad4 = 34,
        KeyPad8 = 35,
        KeyPad6 = 36,
        KeyPad2 = 37,
        KeyPad5 = 38,
        KeyPad7 = 39,
        KeyPad9 = 40,
        KeyPad3 = 41,
        KeyPad1 = 42,
        KeyPad0 = 43,
        KeyPadDecimal = 44,
        KeyDelete = 60,
        KeyBackspace = 61,
        KeyTab = 63,
        KeyA = 65,  // 'A' .. 'Z' are 65 .. 90
        KeyZ = 90,
        KeyF1 = 104,  // F1 .. F12 are 104 .. 115
        KeyF12 = 115,
        KeyZoomOut = 200,  // '-' (and the keypad's '-')
        KeyZoomIn = 201,   // '+' or '=' (and the keypad's '+')
        KeyCharacterBase = 1000
    };

    KRVKeyEvent() = default;
    KRVKeyEvent(int key_code, int modifiers = 0, const KRVString& text = KRVString(),
                GraphicCanvas_PBC* canvas = nullptr);
    ~KRVKeyEvent() override;

    int inq_key_code() const { return m_key_code; }
    void set_key_code(int code) { m_key_code = code; }
    // The text the key types ("a", "A", "1"); empty for keys that type nothing.
    const KRVString& inq_text() const { return m_text; }
    void set_text(const KRVString& text) { m_text = text; }
    // True for the repeats of a key held down.
    bool inq_is_repeat() const { return m_repeat; }
    void set_is_repeat(bool repeat) { m_repeat = repeat; }

  private:
    int m_key_code = NoKey;
    KRVString m_text;
    bool m_repeat = false;
};
