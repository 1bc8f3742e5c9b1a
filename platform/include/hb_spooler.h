// The print system as a driver hands it out and the printer device context
// sees it: the destinations, what a destination's default media is, and jobs
// of one PDF document each. The real driver's is CUPS; the headless one's is a
// recorder. The names are the print system's, hence their namespace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hb::print {

struct Destination {
  std::string name;
  bool isDefault = false;
};

// A destination's default media. Lengths in hundredths of a millimetre, as
// the print system gives them; the margins are what the printer cannot print.
struct MediaInfo {
  int width = 0, length = 0;
  int left = 0, bottom = 0, right = 0, top = 0;
  int dpiX = 300, dpiY = 300;
  std::string name;  // the print system's name for it (e.g. "na_letter_8.5x11in"), when it gives one
};

using JobOptions = std::vector<std::pair<std::string, std::string>>;

// One job in the spooler. Send gives it its document and closes it; a job
// that is dropped without a Send that succeeded is cancelled, so none is
// ever left open.
class SpoolJob {
 public:
  virtual ~SpoolJob() = default;
  virtual int Id() const = 0;
  // Told of each finished page; false when the page cannot be taken.
  virtual bool AddPage() { return true; }
  // Sends the PDF in chunks, asking `between` after each whether to go on.
  // False (the job then cancelled) when that says stop or sending fails.
  virtual bool Send(const std::vector<uint8_t>& pdf, const std::function<bool()>& between) = 0;
  // Removes the job from the spooler; nothing of it is printed.
  virtual void Cancel() = 0;
};

class Spooler {
 public:
  virtual ~Spooler() = default;
  // Empty when there is none or the print system cannot be reached.
  virtual std::vector<Destination> Destinations() = 0;
  virtual bool Media(const std::string& destination, MediaInfo* out) = 0;
  // Null when the job cannot be made.
  virtual std::unique_ptr<SpoolJob> CreateJob(const std::string& destination, const std::string& title,
                                              const JobOptions& options) = 0;
};

// Bytes sent to the print system at a time; the abort procedure runs between them.
inline constexpr size_t kChunkBytes = 64 * 1024;

}  // namespace hb::print
