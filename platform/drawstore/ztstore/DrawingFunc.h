#pragma once
// DrawingFunc: the three ways the store makes a drawing from a file handle,
// handed in as a table by the program (RefDrawing::create_functions):
// [0] open the drawing of the file's folder, [1] make an empty (unscanned)
// drawing with that file, [2] make an independent copy of the drawing of the
// file's folder, without a location (DrawingListUtils::insert_drawing gives
// it one). Each takes the file over and answers a new drawing, owned by the
// caller; an unreadable drawing gives a missing placeholder, never null for
// a non-null file.
class ChangeMngr;
class Drawing;
class KRVFile;

using DrawingFunc = Drawing* (*)(KRVFile*, ChangeMngr*);
