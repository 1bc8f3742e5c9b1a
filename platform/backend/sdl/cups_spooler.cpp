// The CUPS spooler, through the CUPS API only: the destination's name reaches
// CUPS as data, never through a command line.
#include <cups/cups.h>

#include <algorithm>
#include <cmath>

#include "backend/sdl/cups_spooler.h"

namespace hb::print {
namespace {

// The print system gives the resolution in dots per inch or per centimetre;
// where it says nothing, 300 dpi; never more than 600, so that a page's size
// in pixels stays within 16 bits.
int ClampDpi(int dpi) { return dpi <= 0 ? 300 : std::min(dpi, 600); }

class Dests {
 public:
  Dests() { count_ = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_); }
  ~Dests() { cupsFreeDests(count_, dests_); }
  Dests(const Dests&) = delete;
  Dests& operator=(const Dests&) = delete;
  int count() const { return count_; }
  cups_dest_t* at(int i) const { return &dests_[i]; }
  cups_dest_t* Find(const std::string& name) const {
    return cupsGetDest(name.c_str(), nullptr, count_, dests_);
  }

 private:
  int count_ = 0;
  cups_dest_t* dests_ = nullptr;
};

// A connection to the destination with its capabilities, for as long as a job needs them.
struct Connection {
  std::unique_ptr<Dests> dests;
  cups_dest_t* dest = nullptr;
  http_t* http = nullptr;
  cups_dinfo_t* info = nullptr;

  bool Open(const std::string& name) {
    dests = std::make_unique<Dests>();
    dest = dests->Find(name);
    if (!dest) return false;
    // The scheduler first (CUPS_SERVER, a domain socket or a host), which
    // holds its own queues; then the destination's own address, for a
    // printer the scheduler only knows of.
    http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (http) info = cupsCopyDestInfo(http, dest);
    if (info) return true;
    if (http) httpClose(http);
    http = cupsConnectDest(dest, CUPS_DEST_FLAGS_NONE, 30000, nullptr, nullptr, 0, nullptr, nullptr);
    if (!http) return false;
    info = cupsCopyDestInfo(http, dest);
    return info != nullptr;
  }
  void Reconnect() {
    if (http) httpClose(http);
    http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
  }
  ~Connection() {
    if (info) cupsFreeDestInfo(info);
    if (http) httpClose(http);
  }
};

class CupsJob final : public SpoolJob {
 public:
  CupsJob(std::unique_ptr<Connection> c, int id, std::string title, const JobOptions& options)
      : c_(std::move(c)), id_(id), title_(std::move(title)), options_(options) {}
  ~CupsJob() override { Cancel(); }
  int Id() const override { return id_; }

  bool Send(const std::vector<uint8_t>& pdf, const std::function<bool()>& between) override {
    if (done_) return false;
    cups_option_t* opts = nullptr;
    int n = 0;
    for (const auto& [k, v] : options_) n = cupsAddOption(k.c_str(), v.c_str(), n, &opts);
    http_status_t st = cupsStartDestDocument(c_->http, c_->dest, c_->info, id_, title_.c_str(),
                                             CUPS_FORMAT_PDF, n, opts, 1);
    cupsFreeOptions(n, opts);
    if (st != HTTP_STATUS_CONTINUE) {
      c_->Reconnect();
      Cancel();
      return false;
    }
    for (size_t at = 0; at < pdf.size(); at += kChunkBytes) {
      size_t len = std::min(kChunkBytes, pdf.size() - at);
      if (cupsWriteRequestData(c_->http, reinterpret_cast<const char*>(pdf.data() + at), len) !=
              HTTP_STATUS_CONTINUE ||
          (between && !between())) {
        // The document request is abandoned half-sent, never finished (that
        // would print what was sent): the connection goes with it, and the
        // job is cancelled over a fresh one.
        c_->Reconnect();
        Cancel();
        return false;
      }
    }
    ipp_status_t done = cupsFinishDestDocument(c_->http, c_->dest, c_->info);
    if (done > IPP_STATUS_OK_EVENTS_COMPLETE) {
      c_->Reconnect();
      Cancel();
      return false;
    }
    done_ = true;
    return true;
  }

  void Cancel() override {
    if (done_) return;
    done_ = true;
    if (!c_->http || cupsCancelDestJob(c_->http, c_->dest, id_) > IPP_STATUS_OK_EVENTS_COMPLETE) {
      // The connection may be spent by a broken document request.
      cupsCancelDestJob(CUPS_HTTP_DEFAULT, c_->dest, id_);
    }
  }

 private:
  std::unique_ptr<Connection> c_;
  int id_;
  std::string title_;
  JobOptions options_;
  bool done_ = false;
};

class CupsSpooler final : public Spooler {
 public:
  std::vector<Destination> Destinations() override {
    Dests dests;
    std::vector<Destination> out;
    for (int i = 0; i < dests.count(); ++i) {
      const cups_dest_t* d = dests.at(i);
      if (d->instance) continue;  // instances are option sets of a queue listed already
      out.push_back({d->name, d->is_default != 0});
    }
    return out;
  }

  bool Media(const std::string& destination, MediaInfo* out) override {
    Connection c;
    if (!c.Open(destination)) return false;
    cups_size_t size{};
    // A printer that names no default still lists what it takes: the first.
    if (!cupsGetDestMediaDefault(c.http, c.dest, c.info, 0, &size) &&
        !(cupsGetDestMediaCount(c.http, c.dest, c.info, 0) > 0 &&
          cupsGetDestMediaByIndex(c.http, c.dest, c.info, 0, 0, &size)))
      return false;
    MediaInfo m;
    m.width = size.width;
    m.length = size.length;
    m.left = size.left;
    m.bottom = size.bottom;
    m.right = size.right;
    m.top = size.top;
    m.name = size.media;
    int x = 0, y = 0;
    if (ipp_attribute_t* a = cupsFindDestDefault(c.http, c.dest, c.info, "printer-resolution")) {
      ipp_res_t units = IPP_RES_PER_INCH;
      x = ippGetResolution(a, 0, &y, &units);
      if (units == IPP_RES_PER_CM) {
        x = int(std::lround(x * 2.54));
        y = int(std::lround(y * 2.54));
      }
    }
    m.dpiX = ClampDpi(x);
    m.dpiY = ClampDpi(y);
    if (m.width <= 0 || m.length <= 0) return false;
    if (out) *out = m;
    return true;
  }

  std::unique_ptr<SpoolJob> CreateJob(const std::string& destination, const std::string& title,
                                      const JobOptions& options) override {
    auto c = std::make_unique<Connection>();
    if (!c->Open(destination)) return nullptr;
    cups_option_t* opts = nullptr;
    int n = 0;
    for (const auto& [k, v] : options) n = cupsAddOption(k.c_str(), v.c_str(), n, &opts);
    int id = 0;
    ipp_status_t st = cupsCreateDestJob(c->http, c->dest, c->info, &id, title.c_str(), n, opts);
    cupsFreeOptions(n, opts);
    if (st > IPP_STATUS_OK_EVENTS_COMPLETE || id <= 0) return nullptr;
    return std::make_unique<CupsJob>(std::move(c), id, title, options);
  }
};

}  // namespace

std::unique_ptr<Spooler> CreateCupsSpooler() { return std::make_unique<CupsSpooler>(); }

}  // namespace hb::print
