#pragma once
// The painting canvas's background image commands. locked receives whether
// the image is locked to the window afterwards, whenever the command
// answers true.

// Asks for an image ("Load Background", the readable image types) and puts
// it behind the drawing on the painting canvas, fitted into the current
// drawing's bounds (the image's own place when no drawing is shown), and
// hands it to the palette windows. The picture kept is the whole image
// scaled to the canvas's size on screen, each side rounded up to whole
// pixels (a canvas 640.2 pixels wide gives 641). Only 8-bit images are
// taken: others get "The selected image does not have 8 bits per sample,
// and so could not be loaded."; files that cannot be read, and images
// without pixels, "There was an error loading the selected image. Please
// contact your systems administrator." True when a background was
// installed; false, changing nothing, on cancel, on failure, for a canvas
// without pixels on screen or without a painting canvas. locked becomes
// false in every case.
bool load_background_image(bool* locked);
// Removes the background image from the canvas and the palette windows.
// True when there was one.
bool unload_background_image(bool* locked);
// Locks an installed background to the window or frees it. True when
// there is one; otherwise locked is left as it was.
bool toggle_background_lock(bool* locked);
