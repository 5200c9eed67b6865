/*
 * Translates Qt's keys, mouse buttons and modifiers into the program's own event codes, without
 * keeping any state between calls. key_code tries its rules in a fixed order and the first match
 * wins: an exact table row, the digit, letter and function-key ranges, the main-keyboard row for a
 * keypad key, and last the character typed. A table row therefore overrides all the later rules.
 */
#include "platform/panelkit/KRVInputMap_qt.h"

#include "platform/panelkit/KRVEvent.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"

const std::vector<KRVInputMap::KeyRow>& KRVInputMap::inq_key_table() {
    // Each row gives the Qt key, whether it must come from the keypad, the program's code and a
    // readable label. Keep each pair of key and keypad flag unique, as only the first match is
    // used. Keypad digits need two rows because Qt reports another key with Num Lock off: the 4
    // arrives as Key_4 or as Key_Left, and both give KeyPad4.
    static const std::vector<KeyRow> table = {
        {Qt::Key_Escape, false, KRVKeyEvent::KeyEscape, "Escape"},
        {Qt::Key_Insert, false, KRVKeyEvent::KeyInsert, "Insert"},
        {Qt::Key_Home, false, KRVKeyEvent::KeyHome, "Home"},
        {Qt::Key_Return, false, KRVKeyEvent::KeyReturn, "Return"},
        {Qt::Key_Enter, false, KRVKeyEvent::KeyReturn, "Enter"},
        {Qt::Key_Enter, true, KRVKeyEvent::KeyReturn, "Enter (keypad)"},
        {Qt::Key_Space, false, KRVKeyEvent::KeySpace, "Space"},
        {Qt::Key_End, false, KRVKeyEvent::KeyEnd, "End"},
        {Qt::Key_PageUp, false, KRVKeyEvent::KeyPageUp, "Page Up"},
        {Qt::Key_PageDown, false, KRVKeyEvent::KeyPageDown, "Page Down"},
        {Qt::Key_Left, false, KRVKeyEvent::KeyLeft, "Left arrow"},
        {Qt::Key_Right, false, KRVKeyEvent::KeyRight, "Right arrow"},
        {Qt::Key_Up, false, KRVKeyEvent::KeyUp, "Up arrow"},
        {Qt::Key_Down, false, KRVKeyEvent::KeyDown, "Down arrow"},
        {Qt::Key_4, true, KRVKeyEvent::KeyPad4, "Keypad 4"},
        {Qt::Key_Left, true, KRVKeyEvent::KeyPad4, "Keypad 4 (Num Lock off)"},
        {Qt::Key_8, true, KRVKeyEvent::KeyPad8, "Keypad 8"},
        {Qt::Key_Up, true, KRVKeyEvent::KeyPad8, "Keypad 8 (Num Lock off)"},
        {Qt::Key_6, true, KRVKeyEvent::KeyPad6, "Keypad 6"},
        {Qt::Key_Right, true, KRVKeyEvent::KeyPad6, "Keypad 6 (Num Lock off)"},
        {Qt::Key_2, true, KRVKeyEvent::KeyPad2, "Keypad 2"},
        {Qt::Key_Down, true, KRVKeyEvent::KeyPad2, "Keypad 2 (Num Lock off)"},
        {Qt::Key_5, true, KRVKeyEvent::KeyPad5, "Keypad 5"},
        {Qt::Key_Clear, true, KRVKeyEvent::KeyPad5, "Keypad 5 (Num Lock off)"},
        {Qt::Key_7, true, KRVKeyEvent::KeyPad7, "Keypad 7"},
        {Qt::Key_Home, true, KRVKeyEvent::KeyPad7, "Keypad 7 (Num Lock off)"},
        {Qt::Key_9, true, KRVKeyEvent::KeyPad9, "Keypad 9"},
        {Qt::Key_PageUp, true, KRVKeyEvent::KeyPad9, "Keypad 9 (Num Lock off)"},
        {Qt::Key_3, true, KRVKeyEvent::KeyPad3, "Keypad 3"},
        {Qt::Key_PageDown, true, KRVKeyEvent::KeyPad3, "Keypad 3 (Num Lock off)"},
        {Qt::Key_1, true, KRVKeyEvent::KeyPad1, "Keypad 1"},
        {Qt::Key_End, true, KRVKeyEvent::KeyPad1, "Keypad 1 (Num Lock off)"},
        {Qt::Key_0, true, KRVKeyEvent::KeyPad0, "Keypad 0"},
        {Qt::Key_Insert, true, KRVKeyEvent::KeyPad0, "Keypad 0 (Num Lock off)"},
        {Qt::Key_Period, true, KRVKeyEvent::KeyPadDecimal, "Keypad ."},
        {Qt::Key_Comma, true, KRVKeyEvent::KeyPadDecimal, "Keypad , (decimal comma)"},
        {Qt::Key_Delete, true, KRVKeyEvent::KeyPadDecimal, "Keypad . (Num Lock off)"},
        {Qt::Key_Delete, false, KRVKeyEvent::KeyDelete, "Delete"},
        {Qt::Key_Backspace, false, KRVKeyEvent::KeyBackspace, "Backspace"},
        {Qt::Key_Tab, false, KRVKeyEvent::KeyTab, "Tab"},
        {Qt::Key_Backtab, false, KRVKeyEvent::KeyTab, "Shift+Tab"},
        {Qt::Key_Minus, false, KRVKeyEvent::KeyZoomOut, "-"},
        {Qt::Key_Underscore, false, KRVKeyEvent::KeyZoomOut, "_ (Shift + -)"},
        {Qt::Key_Minus, true, KRVKeyEvent::KeyZoomOut, "Keypad -"},
        {Qt::Key_Plus, false, KRVKeyEvent::KeyZoomIn, "+"},
        {Qt::Key_Equal, false, KRVKeyEvent::KeyZoomIn, "="},
        {Qt::Key_Plus, true, KRVKeyEvent::KeyZoomIn, "Keypad +"},
    };
    return table;
}

// Each modifier is tested by itself, so Shift with Control sets both masks. The keypad modifier
// gets no flag here; key_code reads it directly.
int KRVInputMap::modifiers(Qt::KeyboardModifiers m) {
    int flags = 0;
    if (m & Qt::ShiftModifier) {
        flags |= KRVEvent::ShiftMask;
    }
    if (m & Qt::MetaModifier) {
        flags |= KRVEvent::MetaMask;
    }
    if (m & Qt::ControlModifier) {
        flags |= KRVEvent::ControlMask;
    }
    if (m & Qt::AltModifier) {
        flags |= KRVEvent::AltMask;
    }
    return flags;
}

int KRVInputMap::button(Qt::MouseButton b) {
    switch (b) {
        case Qt::MiddleButton:
            return KRVMouseEvent::MiddleButton;
        case Qt::RightButton:
            return KRVMouseEvent::RightButton;
        // Every other button counts as the left one, Qt::NoButton included, so a caller that must
        // tell "no button" apart has to test for it beforehand.
        default:
            return KRVMouseEvent::LeftButton;
    }
}

int KRVInputMap::key_code(int qt_key, Qt::KeyboardModifiers m, const QString& text) {
    const bool keypad = (m & Qt::KeypadModifier) != 0;
    for (const KeyRow& row : inq_key_table()) {
        // The keypad flag must agree too: Key_Home gives KeyHome from the main keyboard but
        // KeyPad7 from the keypad.
        if (row.qt_key == qt_key && row.keypad == keypad) {
            return row.code;
        }
    }
    if (!keypad && qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) {
        // Relies on Key0 to Key9 being consecutive codes: Key_7 gives Key0 + 7. Keypad digits have
        // already been answered by their table rows.
        return KRVKeyEvent::Key0 + (qt_key - Qt::Key_0);
    }
    // Qt reports letters by their upper-case key whatever the Shift state.
    if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) {
        // Key_C gives KeyA + 2 for both "c" and "C"; the Shift state has to be taken from
        // modifiers.
        return KRVKeyEvent::KeyA + (qt_key - Qt::Key_A);
    }
    if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F12) {
        // Key_F5 gives KeyF1 + 4. Function keys above F12 fall through to the rules below.
        return KRVKeyEvent::KeyF1 + (qt_key - Qt::Key_F1);
    }
    // A keypad key without a row of its own counts as its main-keyboard twin.
    if (keypad) {
        // For example, an equals key on the keypad has no keypad row, so it takes the main "=" row
        // and gives KeyZoomIn.
        for (const KeyRow& row : inq_key_table()) {
            if (row.qt_key == qt_key && !row.keypad) {
                return row.code;
            }
        }
    }
    // Only printable text counts, which keeps out the control characters that Ctrl combinations
    // can produce.
    if (!text.isEmpty() && text.at(0).isPrint()) {
        QChar first = text.at(0);
        char32_t code = first.unicode();
        if (first.isHighSurrogate() && text.size() > 1) {
            code = QChar::surrogateToUcs4(first, text.at(1));
        }
        // Adding the base keeps the character's code point recoverable: "/" is code point 47 and
        // gives KeyCharacterBase + 47.
        return KRVKeyEvent::KeyCharacterBase + static_cast<int>(code);
    }
    // Reached by keys that match no rule and type nothing printable, such as Shift pressed alone.
    return KRVKeyEvent::NoKey;
}

// Tells whether the key is itself a modifier, as opposed to a key pressed with one held. Lock keys
// such as Caps Lock and Num Lock are not counted and answer false.
bool KRVInputMap::is_modifier_key(int qt_key) {
    return qt_key == Qt::Key_Shift || qt_key == Qt::Key_Control || qt_key == Qt::Key_Alt ||
           qt_key == Qt::Key_Meta || qt_key == Qt::Key_AltGr || qt_key == Qt::Key_Super_L ||
           qt_key == Qt::Key_Super_R;
}
