#pragma once
// OrvaneMenuResource: Orvane's menu bar "IDR_ORVANE_MENU" and accelerator
// table "IDR_ORVANE_ACCELERATOR", registered with the framework before the
// main frame is built. Each item's shortcut shows after a tab in its text
// until the accelerators give it a real one.

class OrvaneMenuResource {
  public:
    static constexpr const char* menu_name = "IDR_ORVANE_MENU";
    static constexpr const char* accelerator_name = "IDR_ORVANE_ACCELERATOR";

    // Registers both (again, harmlessly, on a later call).
    static void register_resources();
};
