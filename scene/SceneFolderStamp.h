#pragma once
// SceneFolderStamp: what the part files of a scene folder held at one
// moment (each part's presence and a hash of its bytes), so that a program
// can tell whether anything else wrote the folder since it loaded or saved
// it: another program, or a second copy of this one.
//
// Only the scene's parts count; the lock file, the commit marker and "~"
// files of a save in progress do not.
//
// The scene loader and saver remember the stamp of each scene's folder as
// they read or wrote it (remember); the program asks changed_on_disk
// before it saves over the folder. A scene forgets its stamp when it is
// deleted. Use from the thread that edits scenes.

#include <cstdint>
#include <vector>

#include "platform/krvlib/KRVString.h"

class KRVScene;

class SceneFolderStamp {
  public:
    // An empty stamp: taken from no folder.
    SceneFolderStamp() = default;

    // The stamp of the folder at path as it is now. A folder that is
    // missing or cannot be read gives a stamp with inq_taken() false.
    static SceneFolderStamp take(const KRVString& path);

    bool inq_taken() const { return m_taken; }
    // Whether the folder's parts differ from those of other. Two stamps of
    // which either was not taken never differ.
    bool differs_from(const SceneFolderStamp& other) const;

    // Keeps stamp as what scene last read from or wrote into its folder.
    static void remember(const KRVScene* scene, const SceneFolderStamp& stamp);
    static void forget(const KRVScene* scene);
    // Whether the parts in scene's folder (KRVScene::inq_current_file)
    // differ from the stamp remembered for it: another program, or another
    // copy of this one, wrote them since. False for a scene with no folder
    // or no remembered stamp, and when the folder is gone.
    static bool changed_on_disk(const KRVScene* scene);

  private:
    struct Part {
        bool present = false;
        std::uint64_t size = 0;
        std::uint64_t hash = 0;
        bool operator==(const Part& other) const = default;
    };

    bool m_taken = false;
    std::vector<Part> m_parts;
};
