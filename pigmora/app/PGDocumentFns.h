#pragma once
// Opening, making and closing Pigmora's documents (colour models and
// levels).
//
// Until documents can be read and written by this program, open_document,
// new_model_document, create_traced_level and choose_level_drawings open
// and make nothing: they answer null, as when the user cancels, and touch
// nothing on disk.

#include <functional>
#include <memory>

#include "platform/krvlib/KRVString.h"

class ChangeMngr;
class DrawingList;
class KRVFile;
class LCol2VisAtt;
class PGBrowserWindow_PBC;
class PGDoc;
class PegDisplayPrefs;

// Opens the document in file (owned from here on) in a new browser window;
// null when the user cancels or nothing could be opened.
PGBrowserWindow_PBC* open_document(KRVFile* file, ChangeMngr* undo, bool colour_stylist,
                                   bool choose_drawings, bool choose_palettes, int palette_columns,
                                   PegDisplayPrefs* peg, char display_option, int rows_text);
// Asks for a new colour model and opens it; null on cancel.
PGBrowserWindow_PBC* new_model_document(ChangeMngr* undo, int palette_columns, PegDisplayPrefs* peg,
                                        char display_option, int rows_text);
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

// Closes a document: releases its parts, gives back its drawings,
// reference drawings and palettes to the store; for a user who is not a
// colour stylist deletes the colour map's system palette (a private copy);
// then deletes the colour map and the document. Either may be null.
void destroy_document(PGDoc* doc, LCol2VisAtt* map, bool colour_stylist);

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
