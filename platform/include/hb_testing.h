// What tests of the program above the layer may reach of it besides the
// Windows-like API and the headless driver (hb_headless.h): the steps of
// program start-up one by one, failures made on purpose, and the ends of the
// sound and print paths. The program itself starts through RunProgram.
#pragma once

#include <signal.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "hb_backend.h"
#include "hb_platform.h"
#include "hb_resource_table.h"
#include "hb_spooler.h"
#include "windows.h"

namespace hb {

// RunProgram on `backend`, one that the caller made and keeps reading (the
// headless one); options.headless and options.windowed are not read.
int RunProgramOn(std::unique_ptr<backend::Backend> backend, WinMainProc winMain, ProgramOptions options);

}  // namespace hb

namespace hb::kernel {

// Makes `table` the program's resources (it must outlive their use).
void InstallResources(ResourceTable table);
// The program's module handle, the one GetModuleHandleA(NULL) returns.
void SetProgramInstance(HINSTANCE instance);

// Makes the next `count` calls of GlobalAlloc fail with ERROR_NOT_ENOUGH_MEMORY
// (0 ends a pending run of failures), so that a program's out-of-memory path
// can be exercised.
void FailNextGlobalAllocs(int count);

// The language the running program's catalog speaks ("de", "pt_BR"), or ""
// for its own English: the suffix of the named resources it chooses.
const std::string& UiLanguage();

}  // namespace hb::kernel

namespace hb::user {

// The signals taken as the system's request to end (SIGTERM, SIGINT, SIGHUP):
// a test that runs the program on a thread of its own blocks the same ones
// before starting it.
sigset_t CloseSignals();

}  // namespace hb::user

namespace hb::controls {

// Registers the system classes: program start-up calls it once, before
// WinMain; a test that makes system windows without it calls it itself.
void RegisterSystemClasses();

}  // namespace hb::controls

namespace hb::gdi {

// A printer-like DC drawing onto `surface` (HORZRES/VERTRES are its size).
// The physical page defaults to the surface itself. The surface must outlive
// the DC; DeleteDC frees the DC only.
HDC CreateRasterDC(backend::Surface* surface, int dpiX, int dpiY, int physicalWidth = 0,
                   int physicalHeight = 0, int offsetX = 0, int offsetY = 0);

}  // namespace hb::gdi

namespace hb::mm {

// The number of bytes a WAVE image in memory says it has (the RIFF header's
// size plus the header), or 0 when it does not begin as a WAVE image. Reads
// the first 12 bytes only.
size_t DeclaredSize(const uint8_t* image);
// Parses a RIFF WAVE image of `size` bytes; `pcm` then points into it. False,
// and nothing read outside the image, unless it holds a PCM sound of 8 or 16
// bits, one or two channels, at a rate the output can take, whose chunks all
// lie inside it.
bool ParseWave(const uint8_t* image, size_t size, backend::PcmSound* pcm);

// timeBeginPeriod calls not yet matched by timeEndPeriod, over all periods.
int PeriodsBegun();

}  // namespace hb::mm

namespace hb::print {

// A DC for `destination` of the current spooler; null when the spooler does
// not know it, its media is unusable or the raster cannot be had. DeleteDC
// frees it and cancels a job still open on it.
HDC CreatePrinterDC(const std::string& destination);

// Tests choose a spooler of their own (null: back to the backend's). The
// spooler must outlive every printer DC made while it is set.
void SetSpooler(Spooler* spooler);

}  // namespace hb::print
