#pragma once
// ToolkitDescription: the buttons of a toolkit's tool bar, as static data.
//
// Each entry is (tag, command id, kind): the tag is a tool id (kind 1, the
// button makes that tool current) or a command tag (kind 0, the button runs
// execute_command with it); the command id is the program's id for the
// button (-1 when it has none); a tag of -1 makes a separator. The label is
// the button's text and tooltip (may be null). `value` is carried for the
// program and not interpreted.

struct ToolkitEntry {
    enum Kind { Command = 0, Tool = 1 };

    int tag;
    int command_id;
    int kind;
    const char* label;
};

struct ToolkitDescription {
    const char* name;
    int count;
    int value;
    const ToolkitEntry* entries;

    // The entry with the tag, or null.
    const ToolkitEntry* find(int tag) const {
        for (int i = 0; i < count; ++i) {
            if (entries[i].tag == tag && tag != -1) {
                return &entries[i];
            }
        }
        return nullptr;
    }
};
