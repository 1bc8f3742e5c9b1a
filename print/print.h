// Printing: the print setting, and the print job with its three ways of
// putting the page on the sheet.
//
// The landscape page is printed turned a quarter turn counter-clockwise (its
// top edge on the left), in a thin black frame, with uncolored areas white
// instead of the screen's light grey. Sheet sizes and every placement figure
// are 32-bit, so a printer of any resolution cannot wrap them negative.
#pragma once

#include <windows.h>

#include "print/print_option.h"

// Where a method puts the framed page on the sheet, in printer pixels.
struct PRINTPLACEMENT {
  int32_t left, top;      // the picture's top-left corner
  int32_t width, height;  // the picture's size on the sheet
  int32_t scale;          // blocks only: printer pixels per page pixel; else 0
};

// PRINT_DEFAULT: one stretched transfer three quarters of the printable
// height, framed 4 page pixels wide.
PRINTPLACEMENT PlaceDefault(int32_t xPage, int32_t yPage);
// PRINT_ALTERNATE2: whole printer pixels per page pixel (3 to 20), about nine
// tenths of the printable height, framed 3 page pixels wide.
PRINTPLACEMENT PlaceBlocks(int32_t xPage, int32_t yPage);
// PRINT_ALTERNATE1 and any other value: two stretched halves three quarters of the
// printable height, framed 3 page pixels wide.
PRINTPLACEMENT PlaceHalves(int32_t xPage, int32_t yPage);

// The page turned into lpDibClear (rows of PAGE_HEIGHT bytes, PAGE_WIDTH rows),
// uncolored pixels made white.
void TurnPage();
// The turned page into the interior of lpDibPrint, whose 4-pixel margin stays
// line black.
void CopyTurnedWithMargin();

// Runs one print job for the page on the screen. 0 when the page was sent;
// 1 when the dialog gave no printer, or the printer refused the document or
// the page or could not finish them (the job is then cancelled).
int PrintPage(HWND hwnd);
// One job of one page on a printer device context, drawn by the method that
// PrintOption names, with PrintAbortProc installed. 1 when the document or
// the page was refused or not finished (the job is then cancelled), else 0.
int SendPrintJob(HDC hdc, int32_t xPage, int32_t yPage);
// The print dialog; the chosen printer's device context, or null.
HDC GetPrinterDC(HWND owner);
// Ends the print dialog, if it is up, as Cancel would: an ending does not
// wait for the child to answer it.
void CancelPrintDialog();
// Keeps the program's windows painted while the job is sent; never cancels.
BOOL CALLBACK PrintAbortProc(HDC hdc, int error);
// Draw the page on the printer for PRINT_DEFAULT and for any other value.
// 1, or 0 without drawing when there is no page image.
int RenderDefault(HDC hdc, int32_t xPage, int32_t yPage);
int RenderAlternate(HDC hdc, int32_t xPage, int32_t yPage);
