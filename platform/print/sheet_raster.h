// The printer's page raster, held in bands of rows, each packed small (runs
// of one color, rows that repeat the one above) but for the few bands that
// drawing touched last, which are kept as plain pixels. A sheet at 600 dpi is
// about 120 MB as plain pixels; the pictures printed are mostly runs, so the
// whole costs a few megabytes beside the plain bands' fixed budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gdi/raster_dc.h"

namespace hb::print {

class SheetRaster final : public gdi::RowStore {
 public:
  // Plain bands are kept within about `plainBytes` (never fewer than two).
  SheetRaster(int width, int height, uint32_t fill, size_t plainBytes = kPlainBytes);

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // The row to draw on; it stays good until another row is asked for.
  uint32_t* Row(int y) override;
  // The row to read, without marking its band as drawn on; good until the
  // next call of Row or ReadRow.
  const uint32_t* ReadRow(int y);
  // Every pixel back to the fill.
  void Clear();

  static constexpr int kBandRows = 32;
  static constexpr size_t kPlainBytes = size_t(8) << 20;

 private:
  struct Slot {
    int band = -1;
    bool drawn = false;  // differs from the band's packed form
    uint64_t used = 0;
    std::vector<uint32_t> pixels;
  };

  int Bands() const { return (height_ + kBandRows - 1) / kBandRows; }
  int RowsOf(int band) const;
  Slot& Plain(int band, bool draw);
  void Pack(const Slot& slot);
  void Unpack(int band, uint32_t* out) const;

  int width_, height_;
  uint32_t fill_;
  // Per band: its rows packed; empty for a band that holds only the fill.
  std::vector<std::vector<uint32_t>> packed_;
  std::vector<int> slotOf_;  // per band: its plain slot, or -1
  std::vector<Slot> slots_;
  uint64_t clock_ = 0;
  int last_ = -1;  // the slot last handed out
};

}  // namespace hb::print
