#include "drawwindow/DWSelectTool.h"

#include "platform/panelkit/KRVKeyEvent.h"

DWSelectTool::DWSelectTool(GlyphToolkit* toolkit) : SelectGlyphTool(toolkit) {}

DWSelectTool::~DWSelectTool() = default;

bool DWSelectTool::key_operation(const KRVKeyEvent* event, bool down) {
    if (!down || event == nullptr) {
        set_key_mode(0);
        return true;
    }
    struct KeyMode {
        int key;
        int mode;
    };
    static constexpr KeyMode modes[] = {{'T', 100}, {'M', 101}, {'F', 102},
                                        {'B', 103}, {'I', 104}, {'C', 105}};
    for (const KeyMode& m : modes) {
        if (event->inq_key_code() == m.key) {
            set_key_mode(m.mode);
            return true;
        }
    }
    set_key_mode(0);
    return false;
}
