#pragma once
// KRVDefaults: the user's settings, one text file per program in the user
// settings folder (get_user_krv_directory): "<program>.settings", for example
// Orvane.settings. Each line is key=value; blank lines and lines starting
// with '#' are comments (docs/settings.md).
//
// Every read names its default, which is the answer when the key is not set.
// A line that is not key=value is skipped with a warning on standard error,
// and the rest of the file still reads; a value that does not read as the
// type asked for (an int key holding "abc") gives the default, also with a
// warning. Writes change only the keys written: the file is read again,
// those lines are replaced or appended, and the result goes to a temporary
// file renamed over the old one, so comments, other keys and lines this
// program does not understand are kept, and a failed write leaves the old
// file whole.
//
// Safe to use from any thread.

#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVString.h"

class KRVDefaults {
  public:
    // The program whose settings are read and written; "Celvan" until set.
    // A '/' in the name becomes '_'.
    static void set_app_name(const KRVString& name);
    static KRVString inq_app_name();
    // The settings file of the current program.
    static KRVString inq_settings_path();

    // The stored value, or def when the key is not set or its value does not
    // read as the type. Bools read "true"/"false", "yes"/"no", "on"/"off" and
    // whole numbers (0 false, anything else true). Numbers read in the C
    // locale. Text values lose surrounding white space.
    static bool inq_default(const char* key, bool def);
    static int inq_default(const char* key, int def);
    static double inq_default(const char* key, double def);
    static KRVString inq_default(const char* key, const char* def);
    static KRVString inq_default(const char* key, const KRVString& def);
    // A colour is stored as "red green blue alpha", each from 0 to 1; a value
    // with three numbers is opaque. Anything else gives def.
    static KRVColour inq_default(const char* key, const KRVColour& def);
    // Whether the key is set in the current program's file.
    static bool inq_is_set(const char* key);

    // Set a key and write the file at once. False, with a warning on standard
    // error and nothing changed, when the key is empty or holds '=', '#' at
    // its start or a line break, when a text holds a line break, or when the
    // file cannot be written.
    static bool set_default(const char* key, bool value);
    static bool set_default(const char* key, int value);
    static bool set_default(const char* key, double value);
    static bool set_default(const char* key, const char* value);
    static bool set_default(const char* key, const KRVString& value);
    static bool set_default(const char* key, const KRVColour& value);
    // Removes a key (every line that sets it). True when the file is as asked.
    static bool remove_default(const char* key);

    // Forgets what was read, so the next read sees the file as it is now
    // (another program's changes).
    static void reload();
};
