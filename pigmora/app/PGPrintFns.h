#pragma once
// Printing the drawing being painted.

// Prints the current drawing with the palette window's colour map and
// palette. Without a drawing that can be borrowed, says "There is no
// drawing to print." and prints nothing. The printing service arrives
// with the print options; until then nothing is printed. True only when
// the drawing was printed.
bool print_current_drawing();
