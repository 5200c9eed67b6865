#pragma once
// The painting canvas's background image commands. locked receives whether
// the image is locked to the window afterwards.

// Asks for an image and puts it behind the drawing, fitted into the
// current drawing's bounds, and hands it to the palette windows. True when
// a background was installed. Loading images for the background arrives
// with the painting window's commands; until then nothing is installed.
bool load_background_image(bool* locked);
// Removes the background image from the canvas and the palette windows.
// True when there was one.
bool unload_background_image(bool* locked);
// Locks an installed background to the window or frees it. True when
// there is one.
bool toggle_background_lock(bool* locked);
