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
    // Why nothing may be saved into the scene folder at folder, as the
    // words that follow "Its file <kvd> " in the refusal: its "kvd" was
    // written by a newer version ("was written by a newer version of the
    // program ..., and saving over it would spoil what only that version
    // understands", KRVFile::inq_newer_revision_reason), or its header
    // names a revision no version writes, a damaged digit ("names a
    // revision this version does not know ("celvan-kvd" revision "0"), and
    // saving over it would lose what this version does not understand").
    // Such a folder is read as far as it is understood, with a warning on
    // standard error as it loads. Empty when a save may go ahead: no
    // "kvd", one of this version's revision or older, or none that can be
    // read as a regular file of the folder, or whose header is gone (the
    // save replaces such a file, as it always has).
    static std::string unwritable_kvd_reason(const KRVString& folder);
};
