#pragma once
// Window style bits for KRVMDIWindow::Create, with the values the programs'
// window descriptions use. A frame is shown when it is made only with
// krv_ws_visible; without krv_ws_thickframe it cannot be resized; without
// the minimise or maximise box it has no such button.

constexpr unsigned int krv_ws_child = 0x40000000u;
constexpr unsigned int krv_ws_visible = 0x10000000u;
constexpr unsigned int krv_ws_caption = 0x00C00000u;
constexpr unsigned int krv_ws_vscroll = 0x00200000u;
constexpr unsigned int krv_ws_hscroll = 0x00100000u;
constexpr unsigned int krv_ws_sysmenu = 0x00080000u;
constexpr unsigned int krv_ws_thickframe = 0x00040000u;
constexpr unsigned int krv_ws_minimizebox = 0x00020000u;
constexpr unsigned int krv_ws_maximizebox = 0x00010000u;
constexpr unsigned int krv_ws_overlappedwindow = 0x00CF0000u;
