#pragma once
// Colour tag files: a small text file beside an image that names the ICC
// colour profile the image's pixels are in, for image formats that cannot
// embed one (and images written without one).
//
// The tag file of "<image>" is "<image>.coltag". Its content is two lines
// of UTF-8 text: "celvan-colour-tag 1", then the profile's absolute path
// (or "sRGB" for the built-in profile). docs/image-formats.md describes it.

#include "platform/krvlib/KRVString.h"

// The path of the tag file of an image.
KRVString inq_col_tag_file_path(const KRVString& image_path);
// Whether the image has a readable tag file naming a profile.
bool inq_col_tag_file_exists(const KRVString& image_path);
// The profile path its tag file names; empty when there is none or the tag
// file is damaged.
KRVString inq_col_tag_file_for_image(const KRVString& image_path);
// Writes (or replaces) the tag file of an image, naming profile_path made
// absolute against the working folder. The file is written under a
// temporary name and renamed into place. False when the profile path is
// empty or holds a line break, or the file cannot be written.
bool make_col_tag_file(const KRVString& image_path, const KRVString& profile_path);
