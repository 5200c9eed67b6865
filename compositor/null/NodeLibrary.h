#pragma once
// NodeLibrary: the node library's three families (the affine transforms,
// the image nodes, the null nodes) set up in the class registry.

class NodeLibrary {
  public:
    // Initialises the node categories, then the three families in the order
    // they build on each other; the families' initialisers then live to the
    // end of the process. Only the first call does anything, so every
    // program and test may call it before reading or making a scene, from
    // any thread.
    static void register_families();
};
