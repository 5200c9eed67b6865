/*
 * Holds the watcher's one out-of-line member, its destructor.
 */
#include "scene/KRVSceneWatcher.h"

KRVSceneWatcher::~KRVSceneWatcher() = default;
