// The printer DC and its job. A page is drawn into the raster; EndPage makes
// it a PDF page of exactly the sheet's size with the raster at the printable
// area's place; EndDoc sends the PDF to the job that StartDoc opened.
//
// The raster is 32-bit XRGB, the one format every gdi operation draws on; it
// is handed to cairo as an RGB24 image without a copy, and the document
// reads it when it is finished, so a one-page job holds one raster. At 600
// dpi a letter sheet's printable area costs about 120 MB for the job's length.
#include "print/printer_dc.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "gdi/raster_dc.h"

namespace hb::print {
namespace {

int Pixels(int hundredthsMm, int dpi) { return int(std::floor(hundredthsMm * double(dpi) / 2540.0 + 1e-6)); }
double Points(int hundredthsMm) { return hundredthsMm * 72.0 / 2540.0; }

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

struct Printer {
  std::string destination;
  MediaInfo media;
  PageGeometry geometry;
  gdi::Surface raster;
  ABORTPROC abortProc = nullptr;
  std::unique_ptr<SpoolJob> job;  // from StartDoc to EndDoc or AbortDoc
  std::vector<uint8_t> pdf;       // what the document's pages have made so far
  cairo_surface_t* document = nullptr;
  // The last page's image: the raster itself, which the document reads when
  // it is finished, so that the page costs no copy of it.
  cairo_surface_t* image = nullptr;
  int pages = 0;
  bool inPage = false;

  ~Printer() { DropDocument(); }

  // Before the raster changes: the document takes its own copy of the page.
  void LetGoOfImage() {
    if (!image) return;
    cairo_surface_finish(image);
    cairo_surface_destroy(image);
    image = nullptr;
  }

  void DropDocument() {
    if (document) {
      cairo_surface_destroy(document);
      document = nullptr;
    }
    LetGoOfImage();
    pdf.clear();
    pdf.shrink_to_fit();
    pages = 0;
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

bool MakePage(Printer& p) {
  if (!p.document) {
    p.document = cairo_pdf_surface_create_for_stream(Append, &p.pdf, Points(p.media.width),
                                                     Points(p.media.length));
    if (cairo_surface_status(p.document) != CAIRO_STATUS_SUCCESS) return false;
  }
  gdi::Surface& r = p.raster;
  p.LetGoOfImage();
  cairo_surface_t* image = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(r.pixels.data()), CAIRO_FORMAT_RGB24, r.width, r.height,
      r.width * 4);
  cairo_t* cr = cairo_create(p.document);
  cairo_translate(cr, Points(p.media.left), Points(p.media.top));
  cairo_scale(cr, 72.0 / p.media.dpiX, 72.0 / p.media.dpiY);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, 0, 0, r.width, r.height);
  cairo_fill(cr);
  cairo_show_page(cr);
  bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  p.image = image;
  return ok && cairo_surface_status(p.document) == CAIRO_STATUS_SUCCESS;
}

bool FinishDocument(Printer& p) {
  if (!p.document) return false;
  cairo_surface_finish(p.document);
  bool ok = cairo_surface_status(p.document) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(p.document);
  p.document = nullptr;
  p.LetGoOfImage();
  return ok;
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
  try {
    p->raster = gdi::Surface(g.width, g.height, 0xFFFFFF);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  HDC hdc = gdi::CreateRasterDC(&p->raster, media.dpiX, media.dpiY, g.physicalWidth, g.physicalHeight,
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
  p->LetGoOfImage();
  std::fill(p->raster.pixels.begin(), p->raster.pixels.end(), 0xFFFFFFu);
  p->inPage = true;
  return 1;
}

int WINAPI EndPage(HDC hdc) {
  Printer* p = Find(hdc);
  if (!p || !p->job || !p->inPage) return SP_ERROR;
  p->inPage = false;
  if (!MakePage(*p) || !p->job->AddPage()) return SP_ERROR;
  ++p->pages;
  return 1;
}

int WINAPI EndDoc(HDC hdc) {
  Printer* p = Find(hdc);
  if (!p || !p->job) return SP_ERROR;
  // A page left open is not printed: only what EndPage made counts.
  if (p->pages == 0 || !FinishDocument(*p)) {
    p->DropDocument();
    return SP_ERROR;
  }
  std::vector<uint8_t> pdf = std::move(p->pdf);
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
