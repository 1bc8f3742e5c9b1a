// The printer DC and its job. A page is drawn into the sheet's raster;
// EndPage makes it a PDF page of exactly the sheet's size with the raster at
// the printable area's place; EndDoc sends the PDF to the job that StartDoc
// opened.
//
// The raster is 32-bit XRGB, the one format every gdi operation draws on,
// held in packed bands (SheetRaster) rather than whole: at 600 dpi a letter
// sheet's printable area would be about 120 MB, and a PDF library's copy of
// it as RGB another 90. EndPage reads it a row at a time into the page's
// picture, deflated as it comes, so a job holds the packed sheet, about 8 MB
// of plain bands and the compressed document.
#include "print/printer_dc.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "gdi/raster_dc.h"
#include "print/pdf_document.h"
#include "print/sheet_raster.h"

namespace hb::print {
namespace {

int Pixels(int hundredthsMm, int dpi) { return int(std::floor(hundredthsMm * double(dpi) / 2540.0 + 1e-6)); }
double Points(int hundredthsMm) { return hundredthsMm * 72.0 / 2540.0; }

struct Printer {
  std::string destination;
  MediaInfo media;
  PageGeometry geometry;
  std::unique_ptr<SheetRaster> raster;
  ABORTPROC abortProc = nullptr;
  std::unique_ptr<SpoolJob> job;            // from StartDoc to EndDoc or AbortDoc
  std::unique_ptr<PdfDocument> document;  // the pages made so far
  bool inPage = false;

  ~Printer() { DropDocument(); }

  void DropDocument() {
    document.reset();
    inPage = false;
    if (job) job->Cancel();
    job.reset();
  }
};

std::mutex mutex;
std::map<HDC, std::unique_ptr<Printer>>& Printers() {
  static std::map<HDC, std::unique_ptr<Printer>> printers;
  return printers;
}

// The DCs are the main thread's, as every DC is; the lock only keeps the
// table itself sound.
Printer* Find(HDC hdc) {
  std::lock_guard lock(mutex);
  auto it = Printers().find(hdc);
  return it == Printers().end() ? nullptr : it->second.get();
}

// The raster becomes a page showing it at the printable area's place, a
// printer pixel a pixel.
bool MakePage(Printer& p) {
  if (!p.document) p.document = std::make_unique<PdfDocument>(Points(p.media.width), Points(p.media.length));
  SheetRaster& r = *p.raster;
  return p.document->AddPage(r.Width(), r.Height(), Points(p.media.left), Points(p.media.top),
                             72.0 / p.media.dpiX, 72.0 / p.media.dpiY, [&r](int y) { return r.ReadRow(y); });
}

}  // namespace

PageGeometry GeometryOf(const MediaInfo& m) {
  PageGeometry g;
  g.physicalWidth = Pixels(m.width, m.dpiX);
  g.physicalHeight = Pixels(m.length, m.dpiY);
  g.offsetX = Pixels(m.left, m.dpiX);
  g.offsetY = Pixels(m.top, m.dpiY);
  g.width = Pixels(m.width - m.left - m.right, m.dpiX);
  g.height = Pixels(m.length - m.top - m.bottom, m.dpiY);
  return g;
}

JobOptions StandardJobOptions(const MediaInfo& media) {
  JobOptions options{{"print-scaling", "none"}};
  if (!media.name.empty()) options.emplace_back("media", media.name);
  return options;
}

HDC CreatePrinterDC(const std::string& destination) {
  MediaInfo media;
  if (!CurrentSpooler().Media(destination, &media)) return nullptr;
  media.dpiX = std::clamp(media.dpiX, 1, 600);
  media.dpiY = std::clamp(media.dpiY, 1, 600);
  PageGeometry g = GeometryOf(media);
  if (g.width <= 0 || g.height <= 0 || g.width > 32767 || g.height > 32767) return nullptr;
  auto p = std::make_unique<Printer>();
  p->destination = destination;
  p->media = media;
  p->geometry = g;
  p->raster = std::make_unique<SheetRaster>(g.width, g.height, 0xFFFFFFu);
  HDC hdc = gdi::CreateRasterDC(p->raster.get(), media.dpiX, media.dpiY, g.physicalWidth, g.physicalHeight,
                                g.offsetX, g.offsetY);
  if (!hdc) return nullptr;
  {
    std::lock_guard lock(mutex);
    Printers()[hdc] = std::move(p);
  }
  gdi::SetRasterDCDeleteHook(hdc, [](HDC gone) {
    std::unique_ptr<Printer> goner;
    {
      std::lock_guard lock(mutex);
      auto it = Printers().find(gone);
      if (it == Printers().end()) return;
      goner = std::move(it->second);
      Printers().erase(it);
    }
    // Destroying it, outside the lock, cancels a job still open.
  });
  return hdc;
}

bool PrinterDCMedia(HDC hdc, MediaInfo* media, std::string* destination) {
  Printer* p = Find(hdc);
  if (!p) return false;
  if (media) *media = p->media;
  if (destination) *destination = p->destination;
  return true;
}

}  // namespace hb::print

using namespace hb::print;

int WINAPI SetAbortProc(HDC hdc, ABORTPROC proc) {
  Printer* p = Find(hdc);
  if (!p) return SP_ERROR;
  p->abortProc = proc;
  return 1;
}

int WINAPI StartDocA(HDC hdc, const DOCINFOA* lpdi) {
  Printer* p = Find(hdc);
  // Printing to a file is not offered: the printer is always the destination.
  if (!p || p->job || (lpdi && lpdi->lpszOutput)) return SP_ERROR;
  std::string title = lpdi && lpdi->lpszDocName ? lpdi->lpszDocName : "";
  p->job = CurrentSpooler().CreateJob(p->destination, title, StandardJobOptions(p->media));
  if (!p->job) return SP_ERROR;
  return std::max(1, p->job->Id());
}

int WINAPI StartPage(HDC hdc) {
  Printer* p = Find(hdc);
  if (!p || !p->job || p->inPage) return SP_ERROR;
  p->raster->Clear();
  p->inPage = true;
  return 1;
}

int WINAPI EndPage(HDC hdc) {
  Printer* p = Find(hdc);
  if (!p || !p->job || !p->inPage) return SP_ERROR;
  p->inPage = false;
  if (!MakePage(*p) || !p->job->AddPage()) return SP_ERROR;
  return 1;
}

int WINAPI EndDoc(HDC hdc) {
  Printer* p = Find(hdc);
  if (!p || !p->job) return SP_ERROR;
  // A page left open is not printed: only what EndPage made counts.
  std::vector<uint8_t> pdf;
  if (p->document) pdf = p->document->Finish();
  if (pdf.empty()) {
    p->DropDocument();
    return SP_ERROR;
  }
  std::unique_ptr<SpoolJob> job = std::move(p->job);
  p->DropDocument();
  ABORTPROC abortProc = p->abortProc;
  bool sent = job->Send(pdf, [&] { return !abortProc || abortProc(hdc, 0) != FALSE; });
  return sent ? 1 : SP_ERROR;
}

int WINAPI AbortDoc(HDC hdc) {
  Printer* p = Find(hdc);
  if (!p || !p->job) return SP_ERROR;
  p->DropDocument();
  return 1;
}
