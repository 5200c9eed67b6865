#pragma once
// CmdTagTable: Orvane's command table, the (command id, tag) pairs that
// turn a chosen menu item or pressed key into the tag menu_command runs,
// ended by (-1, -1). A tag of -1 gives the id no tag: such commands (Cut,
// Copy, Paste, Delete, Print, Ctrl+A) go to the active window's
// handle_command. The four Window items are not in the table: the
// framework arranges the windows itself.

class CmdTagTable {
  public:
    // The pairs, ended by (-1, -1).
    static const int* inq_orvane_table();
    // The tag of a command id; -1 when it has none or is not listed.
    static int inq_tag(int command_id);
};
