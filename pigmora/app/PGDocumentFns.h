#pragma once
// Opening, making and closing Pigmora's documents (colour models and
// levels).
//
// Each answers null when the user cancels or nothing could be opened, with
// the alerts said below, and then touches nothing on disk.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/krvlib/KRVString.h"

class ChangeMngr;
class DrawingList;
class KRVFile;
class LCol2VisAtt;
class PGBrowserWindow_PBC;
class PGDoc;
class PegDisplayPrefs;

// Opens the document in file (owned from here on) in a new browser window:
// brought up to date (PGUpdater), its palettes, drawings and colour map
// loaded, optionally only the palettes (choose_palettes) or drawings
// (choose_drawings) the user picks. A document with unscanned drawings
// says "Some drawings in this level have not been scanned. Please make a
// selection" ("model" for a model) once and is opened as a selection. A
// stylist edits the stored system palette; anyone else a copy without a
// file. A folder without a key-value file is refused with an alert. Null
// when the user cancels or nothing could be opened.
PGBrowserWindow_PBC* open_document(KRVFile* file, ChangeMngr* undo, bool colour_stylist,
                                   bool choose_drawings, bool choose_palettes, int palette_columns,
                                   PegDisplayPrefs* peg, char display_option, int rows_text);
// New Model: asks for the model's file ("New Model", "crm"), whether to
// replace what is there ("Replace"/"Cancel"; only a colour model folder with
// its key-value file is replaced, else "Sorry, attempt to delete existing
// model failed!..."), then the name; builds the model in memory and opens
// its browser. Nothing is written until the first save, which is also when
// a replaced model goes (see PGDoc::set_replace_on_save). A model open
// already answers its window. Null on cancel.
PGBrowserWindow_PBC* new_model_document(ChangeMngr* undo, int palette_columns, PegDisplayPrefs* peg,
                                        char display_option, int rows_text);
// Builds the model of file (owned from here on) after asking its name
// ("Set model name", proposing the file's first 7 characters with the
// first upper-cased; the answer is cut to 7 and its spaces become "_"):
// template "Default Ink" at 255, arrangement, the painters' palette and the
// system palette, all dirty; both list flags set. Null on cancel.
PGBrowserWindow_PBC* create_model(KRVFile* file, ChangeMngr* undo, int palette_columns,
                                  PegDisplayPrefs* peg, char display_option, int rows_text);
// Asks for an image and a new level traced from it, and writes the level;
// its file, or null when cancelled or nothing was written.
std::unique_ptr<KRVFile> create_traced_level(ChangeMngr* undo);
// Lets the user choose drawings of the level at path; null when none is
// chosen.
std::unique_ptr<DrawingList> choose_level_drawings(const KRVString& path);

// Makes the document the dirty parent of its parts: its drawings; and, when
// it opened palettes, its palette templates, each group's arrangement map
// and every palette. release_document_parts undoes exactly that.
void adopt_document_parts(PGDoc* doc);
void release_document_parts(PGDoc* doc);
// Whether something of the document is still to be written: one of those
// parts has unsaved changes, or its list of drawings or palettes does.
bool inq_document_parts_dirty(PGDoc* doc);

// Closes a document: releases its parts, gives back its drawings,
// reference drawings and palettes to the store, deletes the colour map's
// system palette when the store does not share it (a non-stylist's private
// copy, or the one made for a document naming none), then deletes the
// colour map and the document. Either may be null. colour_stylist is kept
// for the callers: what is shared decides.
void destroy_document(PGDoc* doc, LCol2VisAtt* map, bool colour_stylist);

// Moves the new document folder made at temp to path, replacing what is
// there (a document folder the caller checked), so that one complete
// document is at path whatever fails: the old one moves aside first, comes
// back when the new one cannot move in, and is deleted only once the new
// one is in place. False with the system's reason in why when the new one
// could not be put in place.
bool move_into_place(const std::filesystem::path& temp, const std::filesystem::path& path,
                     std::string* why);

// True for a colour model's path (extension ".crm"); every other path is a
// level.
bool is_model_path(const KRVString& path);
// Titles the window "<Name> (<file part>) Model - <path>" (or "Level").
void set_browser_title(PGBrowserWindow_PBC* window, bool model);

// What opening a document does in this program (the Open command's work);
// level browsers' Open Current Model calls it with the model's file (owned
// by the callee). An empty function removes it.
void set_open_callback(std::function<void(KRVFile*)> open);
const std::function<void(KRVFile*)>& inq_open_callback();
