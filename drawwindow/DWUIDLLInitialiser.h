#pragma once
// DWUIDLLInitialiser: registers the drawing window's node-editor creators
// at start-up. The drawing window's editors are not built yet, so it
// registers nothing; the object stays alive to the end of the program.

class DWUIDLLInitialiser {
  public:
    DWUIDLLInitialiser();
};
