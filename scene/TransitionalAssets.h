#pragma once
// TransitionalAssets: moves a scene's asset lists between its asset manager
// and the scene folder: the "kvd" key-value file, whose lists "Images",
// "Levels", "Sounds" and "Models" hold one file reference per asset with its
// tag as the reference's value, or in older folders the "Assets" part.

#include <string>

class KRVAssetManager;
class KRVString;
class XSheetStoreController;

class TransitionalAssets {
  public:
    // The "kvd" list name of each asset type.
    static const char* const list_keys[4];

    // The asset manager of the folder being loaded (the store's root):
    // from "kvd" when the folder has one, else read from "Assets" (empty
    // when that holds a null object). Null, with the store failed and one
    // alert, when neither can be read, or when "kvd" is not a regular file
    // of the folder or is damaged (empty, cut short, missing a list).
    static KRVAssetManager* load_asset_manager(XSheetStoreController* store);
    // Writes the manager's lists as the folder's "kvd" through the store:
    // under a "~" name that the save commits with its other parts. False,
    // with the store failed, when it could not be written.
    static bool save_asset_manager(KRVAssetManager* manager, XSheetStoreController* store);
    // The "kvd" text for the manager's lists in the folder at folder.
    static std::string make_kvd_text(KRVAssetManager* manager, const char* folder);
    // Why nothing may be saved into the scene folder at folder: its "kvd"
    // was written by a newer version ("was written by a newer version of
    // the program ...", KRVFile::inq_newer_revision_reason). Empty when a
    // save may go ahead: no "kvd", one of this version's revision or older,
    // or none that can be read as a regular file of the folder (the save
    // replaces such a file, as it always has).
    static std::string newer_kvd_reason(const KRVString& folder);
};
