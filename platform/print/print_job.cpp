// The document and page calls on a printer DC.
#include "windows.h"

int WINAPI SetAbortProc(HDC, ABORTPROC) { return SP_ERROR; }
int WINAPI StartDocA(HDC, const DOCINFOA*) { return SP_ERROR; }
int WINAPI StartPage(HDC) { return SP_ERROR; }
int WINAPI EndPage(HDC) { return SP_ERROR; }
int WINAPI EndDoc(HDC) { return SP_ERROR; }
int WINAPI AbortDoc(HDC) { return SP_ERROR; }
