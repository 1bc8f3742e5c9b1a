#include "print/sheet_raster.h"

#include <algorithm>

namespace hb::print {
namespace {

// A packed band is its rows in order, each one of: kRepeat (the row above
// again); kRaw and then every pixel; or a count of runs and then a length
// and a pixel for each run.
constexpr uint32_t kRepeat = 0xFFFFFFFFu;
constexpr uint32_t kRaw = 0xFFFFFFFEu;

void PackRow(const uint32_t* row, const uint32_t* above, int width, std::vector<uint32_t>& out) {
  if (above && std::equal(row, row + width, above)) {
    out.push_back(kRepeat);
    return;
  }
  const size_t mark = out.size();
  out.push_back(0);
  uint32_t runs = 0;
  for (int x = 0; x < width;) {
    const uint32_t v = row[x];
    int end = x + 1;
    while (end < width && row[end] == v) ++end;
    // Runs that would take more room than the pixels: the row goes plain.
    if (2 * (++runs) > uint32_t(width)) {
      out.resize(mark);
      out.push_back(kRaw);
      out.insert(out.end(), row, row + width);
      return;
    }
    out.push_back(uint32_t(end - x));
    out.push_back(v);
    x = end;
  }
  out[mark] = runs;
}

}  // namespace

SheetRaster::SheetRaster(int width, int height, uint32_t fill, size_t plainBytes)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), fill_(fill) {
  const int bands = Bands();
  packed_.resize(size_t(bands));
  slotOf_.assign(size_t(bands), -1);
  const size_t bandBytes = std::max<size_t>(size_t(width_) * kBandRows * 4, 1);
  const int slots = int(std::min<size_t>(std::max<size_t>(plainBytes / bandBytes, 2), size_t(bands)));
  slots_.resize(size_t(slots));
}

int SheetRaster::RowsOf(int band) const { return std::min(kBandRows, height_ - band * kBandRows); }

uint32_t* SheetRaster::Row(int y) {
  const int band = y / kBandRows;
  Slot& slot = last_ >= 0 && slots_[size_t(last_)].band == band ? slots_[size_t(last_)] : Plain(band, true);
  slot.drawn = true;
  return slot.pixels.data() + size_t(y % kBandRows) * size_t(width_);
}

const uint32_t* SheetRaster::ReadRow(int y) {
  const int band = y / kBandRows;
  Slot& slot = last_ >= 0 && slots_[size_t(last_)].band == band ? slots_[size_t(last_)] : Plain(band, false);
  return slot.pixels.data() + size_t(y % kBandRows) * size_t(width_);
}

SheetRaster::Slot& SheetRaster::Plain(int band, bool draw) {
  int s = slotOf_[size_t(band)];
  if (s < 0) {
    // A free slot, else the one used longest ago: never the one handed out
    // last, whose row the caller may still hold.
    s = 0;
    for (int i = 0; i < int(slots_.size()); ++i) {
      if (slots_[size_t(i)].band < 0) {
        s = i;
        break;
      }
      if (slots_[size_t(i)].used < slots_[size_t(s)].used) s = i;
    }
    Slot& slot = slots_[size_t(s)];
    if (slot.band >= 0) {
      if (slot.drawn) Pack(slot);
      slotOf_[size_t(slot.band)] = -1;
    }
    slot.pixels.resize(size_t(width_) * kBandRows);
    slot.band = band;
    slot.drawn = false;
    Unpack(band, slot.pixels.data());
    slotOf_[size_t(band)] = s;
  }
  Slot& slot = slots_[size_t(s)];
  slot.used = ++clock_;
  slot.drawn = slot.drawn || draw;
  last_ = s;
  return slot;
}

void SheetRaster::Pack(const Slot& slot) {
  const int rows = RowsOf(slot.band);
  const uint32_t* px = slot.pixels.data();
  std::vector<uint32_t>& out = packed_[size_t(slot.band)];
  out.clear();
  for (int r = 0; r < rows; ++r) {
    const uint32_t* row = px + size_t(r) * size_t(width_);
    PackRow(row, r ? row - width_ : nullptr, width_, out);
  }
  // A band of nothing but the fill is held as nothing.
  const bool blank = out.size() == size_t(rows + 2) && out[0] == 1 && out[2] == fill_;
  if (blank) out.clear();
  out.shrink_to_fit();
}

void SheetRaster::Unpack(int band, uint32_t* out) const {
  const int rows = RowsOf(band);
  const std::vector<uint32_t>& in = packed_[size_t(band)];
  if (in.empty()) {
    std::fill(out, out + size_t(rows) * size_t(width_), fill_);
    return;
  }
  size_t at = 0;
  for (int r = 0; r < rows; ++r) {
    uint32_t* row = out + size_t(r) * size_t(width_);
    const uint32_t tag = in[at++];
    if (tag == kRepeat) {
      std::copy(row - width_, row, row);
    } else if (tag == kRaw) {
      std::copy(in.begin() + std::ptrdiff_t(at), in.begin() + std::ptrdiff_t(at) + width_, row);
      at += size_t(width_);
    } else {
      for (uint32_t i = 0; i < tag; ++i, at += 2) row = std::fill_n(row, in[at], in[at + 1]);
    }
  }
}

void SheetRaster::Clear() {
  for (std::vector<uint32_t>& band : packed_) std::vector<uint32_t>().swap(band);
  std::fill(slotOf_.begin(), slotOf_.end(), -1);
  for (Slot& slot : slots_) {
    slot.band = -1;
    slot.drawn = false;
  }
  last_ = -1;
}

}  // namespace hb::print
