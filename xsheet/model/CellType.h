#pragma once
// CellType: what a frame of a track shows.

enum CellType {
    cell_type_key = 1,
    cell_type_inbetween = 2,
    cell_type_held = 3,
    cell_type_nothing = 4,
};
