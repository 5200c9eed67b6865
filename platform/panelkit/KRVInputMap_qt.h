#pragma once
// KRVInputMap: the one table that turns Qt's keys, mouse buttons and
// modifiers into the framework's codes (docs/input.md lists it).
//
// Modifier flags: Shift 1, Meta 2, Control 4, Alt 8. Buttons: left 0,
// middle 1, right 2 (any other button counts as left). Keys: see KeyRow
// and KRVKeyEvent; keys of the numeric keypad have codes of their own.

#include <QString>
#include <Qt>
#include <vector>

class KRVInputMap {
  public:
    struct KeyRow {
        int qt_key;
        // True: the row is for the key on the numeric keypad.
        bool keypad;
        int code;
        const char* name;
    };

    // The fixed rows of the key table (letters, digits and function keys
    // follow rules and are not listed one by one).
    static const std::vector<KeyRow>& inq_key_table();

    static int modifiers(Qt::KeyboardModifiers qt_modifiers);
    static int button(Qt::MouseButton qt_button);
    // The framework's key code for a Qt key with its modifiers and text.
    static int key_code(int qt_key, Qt::KeyboardModifiers qt_modifiers, const QString& text);
    // True for Shift, Control, Alt and Meta themselves.
    static bool is_modifier_key(int qt_key);
};
