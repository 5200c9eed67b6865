#pragma once
// KRVDLLManager: finds and loads plug-in libraries.
//
// Plug-ins are shared objects (*.so) in the folders of $CELVAN_PLUGIN_PATH
// (colon-separated, searched first) and in the install's lib/celvan/plugins
// (beside the folder holding libkrvlib.so). Only absolute entries of the
// path count: a relative or empty one would name a folder by the current
// folder (which may be a scene's), so it is ignored, with a message on
// standard error the first time each is met. Loading one runs its static
// initialisers, which register its classes; each descriptor registered during
// a load records the plug-in's file name as its providing library.
//
// A library name taken from a stream is only ever looked up as a plain file
// name inside those folders: a name with a '/' or "..", or one not found
// there, is refused, so a scene file cannot make the program load code from
// an arbitrary path.

#include <string>
#include <vector>

class ClassDescriptor;

class KRVDLLManager {
  public:
    // Loads every plug-in of every plug-in folder, once per file: the folders
    // in the order of inq_plugin_directories, the files of one folder sorted
    // by name, so classes register in that order (the batch submitter is the
    // first registered). A file name already met in an earlier folder is
    // skipped there, as load_library_for would find the earlier one. Failures
    // are reported on standard error and do not stop the others.
    static void init();
    // The absolute entries of $CELVAN_PLUGIN_PATH in order, then the
    // install's plug-in folder.
    static std::vector<std::string> inq_plugin_directories();
    // Loads the plug-in at path (once). False, with a message on standard
    // error, when it cannot be loaded.
    static bool load_plugin(const std::string& path);
    // Loads the plug-in named by cd's library, or every plug-in when cd names
    // none. True when something new was loaded or the library already was.
    static bool load_library_for(const ClassDescriptor& cd);
    // The file name of the plug-in being loaded on this thread; empty otherwise.
    static const char* inq_loading_library();
    // Canonical paths of the plug-ins loaded so far.
    static std::vector<std::string> inq_loaded();
};
