#pragma once
// DrawingUtils: colour-model and reference-image helpers for one drawing.
#include "platform/krvlib/KRVString.h"

class Drawing;
class KRVFile;

class DrawingUtils {
  public:
    // The key (templates-used index) under which d uses the model of
    // model's folder, -1 when its "Models" list does not name it (compared
    // canonically).
    static int inq_model_key(const Drawing* d, const KRVFile& model);
    // The number of distinct keys, other than the system's (0), the
    // model's and the built-in default ink template's, that the region
    // colours of drawing id use. 0 for an id not in the store.
    static int inq_num_other_models(int id, const KRVFile& model);
    // For a copy about to join model: paint of any other model becomes
    // system 0 ("Unpainted"), lines its 255 ("Default Ink"; the default
    // ink 511 when the copy does not use the model), reg lines system 5;
    // the other models leave "Models" and the map. Nothing is recorded for
    // undo (the copy is new). False for an id not in the store.
    static bool strip_attributes_except(int id, const KRVFile& model);
    // The drawing's reference image: the last non-null target of its file's
    // "RefImages" list; empty when none.
    static KRVString inq_ref_image(const KRVFile& drawing_file);
    // Makes path the only "RefImages" entry of the file; an empty path
    // removes the key.
    static void set_ref_image(KRVFile& drawing_file, const KRVString& path);
};
