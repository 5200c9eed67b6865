#pragma once
// OrvaneInitController: the list of start-up hooks (OrvaneInitObject), in
// registration order. do_init runs each hook's init once per start-up;
// nothing when none was registered. The list owns its hooks: clear deletes
// them (a hook deleted by its maker takes itself off first).

class OrvaneInitObject;

class OrvaneInitController {
  public:
    OrvaneInitController() = delete;

    static void add_initialiser(OrvaneInitObject* hook);
    static void remove_initialiser(OrvaneInitObject* hook);
    static void do_init();
    static int inq_count();
    // Deletes every hook.
    static void clear();
};
