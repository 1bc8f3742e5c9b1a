// The blends are loops the compiler vectorizes when allowed to.
#if defined(__GNUC__) && !defined(__clang__) && defined(__OPTIMIZE__)
#pragma GCC optimize("tree-vectorize")
#endif

#include "backend/sdl/sdl_scaler.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "hb_cache.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hb::backend {

namespace {

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A pixel's four bytes spread into four 16-bit lanes, so that a weight of up
// to 256 times each fits its lane.
inline uint64_t Spread(uint32_t p) {
  uint64_t x = p;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  return (x | (x << 8)) & 0x00FF00FF00FF00FFull;
}

// One output row's pixels [x0, x0 + n) from one source row, each channel a
// 16-bit sum of bytes weighted to 256, four to a pixel. `spread` has room
// for the source pixels those take, and two more, as lanes.
void ScaleRow(const ScaleAxis& axis, const uint32_t* src, int x0, int n, uint16_t* out, uint16_t* spread) {
  if (axis.MaxCount() <= 2) {
    const ScaleAxis::Tap* taps = axis.Taps() + x0;
    int i = 0;
#if defined(__SSE2__)
    // An output pixel's two source pixels are neighbours (or one pixel, whose
    // second weight is 0): the source pixels it spans, spread into lanes
    // once, give both of them to one load, a pixel and the next, which one
    // multiply weighs; the two halves summed are the pixel's four channels.
    // The same sums as the plain loop below, as every lane holds at most
    // 255 * 256. The lane past the span is 0, for a last pixel taken whole.
    if (n >= 2) {
      const int lo = taps[0].first, span = taps[n - 1].second + 1 - lo;
      const uint32_t* s = src + lo;
      const __m128i zero = _mm_setzero_si128();
      int j = 0;
      for (; j + 4 <= span; j += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(spread + 4 * j), _mm_unpacklo_epi8(p, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(spread + 4 * j + 8), _mm_unpackhi_epi8(p, zero));
      }
      for (; j < span; ++j) {
        const uint64_t lanes = Spread(s[j]);
        std::memcpy(spread + 4 * j, &lanes, sizeof lanes);
      }
      std::memset(spread + 4 * span, 0, 4 * sizeof(uint16_t));
      const uint64_t* pairs = axis.PairWeights() + 2 * size_t(x0);
      auto weighed = [&](int k) {
        const __m128i both = _mm_loadu_si128(reinterpret_cast<const __m128i*>(spread + 4 * (taps[k].first - lo)));
        return _mm_mullo_epi16(both, _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 2 * k)));
      };
      for (; i + 2 <= n; i += 2) {
        const __m128i a = weighed(i), b = weighed(i + 1);
        const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * size_t(i)), sum);
      }
    }
#else
    (void)spread;
#endif
    // No branch per pixel: where one source pixel is whole, its second weight is 0.
    for (; i < n; ++i) {
      const ScaleAxis::Tap t = taps[i];
      const uint64_t acc = t.w0 * Spread(src[t.first]) + (256u - t.w0) * Spread(src[t.second]);
      std::memcpy(out + 4 * size_t(i), &acc, sizeof acc);  // the lanes are the four channels in memory order
    }
    return;
  }
  (void)spread;
  for (int i = 0; i < n; ++i) {
    const uint32_t* s = src + axis.First(x0 + i);
    const uint16_t* w = axis.Weights(x0 + i);
    uint64_t acc = 0;
    for (int j = 0; j < axis.Count(x0 + i); ++j) acc += w[j] * Spread(s[j]);
    std::memcpy(out + 4 * size_t(i), &acc, sizeof acc);
  }
}

// The vertical blend over bytes: plain loops over arrays that do not
// overlap, which the compiler turns into vector code.
void BlendOne(const uint16_t* __restrict a, int n, uint8_t* __restrict out) {
  for (int i = 0; i < n; ++i) out[i] = uint8_t((a[i] + 128u) >> 8);
}
void BlendTwo(const uint16_t* __restrict a, const uint16_t* __restrict b, uint32_t wa, uint32_t wb, int n,
              uint8_t* __restrict out) {
  int i = 0;
#if defined(__SSE2__)
  // In 16-bit lanes, without the products' 32 bits: with each lane split
  // into its high and low bytes, a = 256 ah + al, and wa + wb = 256, both
  // ah wa + bh wb and al wa + bl wb are at most 255 * 256, and the rounded
  // sum below, (ah wa + bh wb + (al wa + bl wb) / 256 + 128) / 256 with the
  // divisions whole, is exactly the one of the plain loop.
  const __m128i va = _mm_set1_epi16(short(wa)), vb = _mm_set1_epi16(short(wb));
  const __m128i low = _mm_set1_epi16(0xFF), half = _mm_set1_epi16(128);
  auto blend8 = [&](int k) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
    const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(x, 8), va), _mm_mullo_epi16(_mm_srli_epi16(y, 8), vb));
    const __m128i rest = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(x, low), va), _mm_mullo_epi16(_mm_and_si128(y, low), vb));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(high, _mm_srli_epi16(rest, 8)), half), 8);
  };
  for (; i + 16 <= n; i += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(blend8(i), blend8(i + 8)));
#endif
  // wa + wb = 256 and each lane is at most 255 * 256: the sum fits 32 bits.
  for (; i < n; ++i) out[i] = uint8_t((a[i] * wa + b[i] * wb + 32768u) >> 16);
}
void BlendMany(const uint16_t* const* rows, const uint16_t* w, int count, int n, uint8_t* __restrict out) {
  for (int i = 0; i < n; ++i) {
    uint32_t acc = 32768u;
    for (int j = 0; j < count; ++j) acc += rows[j][i] * uint32_t(w[j]);
    out[i] = uint8_t(acc >> 16);
  }
}

// A row copied into the output with stores that do not first read the
// output's cache lines in: a large render writes megabytes that only the
// display server reads next, and fetching them beforehand doubles the
// traffic. The caller fences once the rows are written.
void StreamRow(uint32_t* __restrict out, const uint8_t* __restrict in, int n) {
#if defined(__SSE2__)
  int i = 0;
  for (; i < n && (reinterpret_cast<uintptr_t>(out + i) & 15) != 0; ++i) std::memcpy(out + i, in + 4 * i, 4);
  for (; i + 4 <= n; i += 4)
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * i)));
  if (i < n) std::memcpy(out + i, in + 4 * i, size_t(n - i) * 4);
#else
  std::memcpy(out, in, size_t(n) * 4);
#endif
}

// Rows at least this wide are streamed (a whole screen's, a page area's);
// the small parts of a fill's frame go through the cache, where the next
// frame finds the lines around them.
constexpr int kStreamWidth = 1024;

// Output rectangle (x0, y0, w, h) in the scaled picture's own coordinates.
void RenderAxes(const ScaleAxis& ax, const ScaleAxis& ay, const uint32_t* src, int srcPitch, int x0, int y0,
                int w, int h, uint32_t* dst, int dstPitch, std::vector<uint16_t>& rows) {
  // Whole pixels across: rows that take one source row are copies.
  const bool wholeAcross = ax.Single();
  const int ring = ay.MaxCount();
  const size_t lanesPerRow = size_t(w) * 4;
  // The ring of horizontally scaled source rows, then, as bytes, the last
  // row that an output row took whole: enlarged, the rows that repeat one
  // source row are copies of it.
  const bool stream = w >= kStreamWidth;
  const size_t byteRow = (lanesPerRow + 1) / 2;  // a row of bytes, in lanes
  // The source pixels a row takes, and two more, spread into lanes.
  const int last = x0 + w - 1;
  const size_t spreadLanes = 4 * size_t(ax.First(last) + ax.Count(last) + 1 - ax.First(x0));
  rows.resize(size_t(ring) * lanesPerRow + byteRow * (stream ? 2 : 0) + spreadLanes);
  uint16_t* const spread = rows.data() + size_t(ring) * lanesPerRow + byteRow * (stream ? 2 : 0);
  // Streamed, the row taken whole is kept beside the ring and each blend is
  // made there before it goes out; through the cache, both are made in the
  // output, and a row taken whole again is copied from where it went.
  auto* whole = reinterpret_cast<uint8_t*>(rows.data() + size_t(ring) * lanesPerRow);
  auto* blended = reinterpret_cast<uint8_t*>(rows.data() + size_t(ring) * lanesPerRow + byteRow);
  auto put = [&](uint32_t* out, const uint8_t* row) {
    if (stream)
      StreamRow(out, row, w);
    else
      std::memcpy(out, row, lanesPerRow);
  };
  int wholeRow = -1;
  // The source row each slot of the ring holds, and the rows an output row
  // blends: on the stack for the few that an enlargement takes (a render is
  // made for every part of the screen a frame changed).
  constexpr int kFew = 8;
  int heldFew[kFew];
  const uint16_t* lanesFew[kFew];
  std::vector<int> heldMany;
  std::vector<const uint16_t*> lanesMany;
  if (ring > kFew) {
    heldMany.resize(size_t(ring));
    lanesMany.resize(size_t(ring));
  }
  int* const held = ring > kFew ? heldMany.data() : heldFew;
  const uint16_t** const lanes = ring > kFew ? lanesMany.data() : lanesFew;
  std::fill(held, held + ring, -1);
  // Small renders' output, through the cache, asked for ahead (hb_cache.h).
  if (!stream)
    for (int y = 0; y < std::min(h, kRowsAhead); ++y) hb::PrepareToWrite(dst + size_t(y) * size_t(dstPitch), lanesPerRow);
  for (int y = 0; y < h; ++y) {
    const int o = y0 + y;
    const int first = ay.First(o), count = ay.Count(o);
    uint32_t* out = dst + size_t(y) * size_t(dstPitch);
    if (!stream && y + kRowsAhead < h) hb::PrepareToWrite(out + kRowsAhead * size_t(dstPitch), lanesPerRow);
    if (count == 1 && wholeAcross) {
      const uint32_t* s = src + size_t(first) * size_t(srcPitch);
      if (ax.Source() == ax.Output()) {
        put(out, reinterpret_cast<const uint8_t*>(s + x0));
      } else {
        for (int i = 0; i < w; ++i) out[i] = s[ax.First(x0 + i)];
      }
      continue;
    }
    if (count == 1 && first == wholeRow) {
      put(out, whole);
      continue;
    }
    for (int j = 0; j < count; ++j) {
      const int sy = first + j, slot = sy % ring;
      uint16_t* row = rows.data() + size_t(slot) * lanesPerRow;
      if (held[slot] != sy) {
        ScaleRow(ax, src + size_t(sy) * size_t(srcPitch), x0, w, row, spread);
        held[slot] = sy;
      }
      lanes[j] = row;
    }
    auto* bytes = stream ? blended : reinterpret_cast<uint8_t*>(out);
    const uint16_t* weights = ay.Weights(o);
    if (count == 1) {
      if (stream) {
        BlendOne(lanes[0], 4 * w, whole);
        put(out, whole);
      } else {
        BlendOne(lanes[0], 4 * w, bytes);
        whole = bytes;
      }
      wholeRow = first;
      continue;
    }
    if (count == 2)
      BlendTwo(lanes[0], lanes[1], weights[0], weights[1], 4 * w, bytes);
    else
      BlendMany(lanes, weights, count, 4 * w, bytes);
    if (stream) StreamRow(out, blended, w);
  }
#if defined(__SSE2__)
  if (stream) _mm_sfence();  // the streamed rows are seen before whatever follows
#endif
}

}  // namespace

// Threads that take bands of one large render beside the caller. The caller
// takes bands too and waits only for those a helper has begun, so that a
// helper slow to wake on a busy machine costs nothing.
class RenderHelpers {
 public:
  explicit RenderHelpers(int count) : rows_(size_t(count) + 1) {
    for (int i = 0; i < count; ++i) threads_.emplace_back([this, i] { Serve(i + 1); });
  }
  ~RenderHelpers() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  int Workers() const { return int(rows_.size()); }

  // job(band, rows) for every band in [0, bands); `rows` is the worker's own
  // buffer.
  void Run(int bands, const std::function<void(int, std::vector<uint16_t>&)>& job) {
    {
      std::lock_guard lock(mutex_);
      job_ = &job;
      bands_ = bands;
      next_ = 0;
      unfinished_ = bands;
      ++generation_;
    }
    wake_.notify_all();
    Work(0, generation_);
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return unfinished_ == 0; });
    job_ = nullptr;
  }

 private:
  // Takes bands of the current render until none is left.
  void Work(int worker, uint64_t generation) {
    std::unique_lock lock(mutex_);
    while (generation_ == generation && next_ < bands_) {
      const int band = next_++;
      const auto* job = job_;
      lock.unlock();
      (*job)(band, rows_[size_t(worker)]);
      lock.lock();
      if (--unfinished_ == 0) finished_.notify_all();
    }
  }
  void Serve(int worker) {
    uint64_t seen = 0;
    for (;;) {
      uint64_t generation;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        generation = seen = generation_;
      }
      Work(worker, generation);
    }
  }

  std::vector<std::thread> threads_;
  std::vector<std::vector<uint16_t>> rows_;  // each worker's, the caller's first
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  const std::function<void(int, std::vector<uint16_t>&)>* job_ = nullptr;
  int bands_ = 0, next_ = 0, unfinished_ = 0;
  uint64_t generation_ = 0;
  bool stop_ = false;
};

// In units where an output pixel is k x source long and a source pixel
// k x output long (both axes then measure k x source x output), output
// pixel o covers [o U, o U + U) and source pixel i covers [i P, i P + P).
void ScaleAxis::Configure(int source, int output) {
  source_ = std::max(source, 1);
  output_ = std::max(output, 1);
  k_ = std::max<int64_t>(1, (output_ + source_ - 1) / source_);
  const int64_t u = k_ * source_, p = k_ * output_;
  first_.assign(size_t(output_), 0);
  count_.assign(size_t(output_), 0);
  start_.assign(size_t(output_), 0);
  weights_.clear();
  maxCount_ = 1;
  for (int o = 0; o < output_; ++o) {
    const int64_t a = o * u, b = a + u;
    int first = int(a / p), last = int((b - 1) / p);
    std::vector<int> w;
    int sum = 0, largest = 0;
    for (int i = first; i <= last; ++i) {
      const int64_t overlap = std::min(b, (i + 1) * p) - std::max(a, i * p);
      w.push_back(int((overlap * 256 + u / 2) / u));
      sum += w.back();
      if (w.back() > w[size_t(largest)]) largest = int(w.size()) - 1;
    }
    w[size_t(largest)] += 256 - sum;
    // A sliver that rounds to nothing is not a source of this pixel.
    while (w.size() > 1 && w.back() == 0) w.pop_back();
    size_t skip = 0;
    while (skip + 1 < w.size() && w[skip] == 0) ++skip;
    first_[size_t(o)] = first + int(skip);
    count_[size_t(o)] = int(w.size() - skip);
    start_[size_t(o)] = int(weights_.size());
    for (size_t i = skip; i < w.size(); ++i) weights_.push_back(uint16_t(w[i]));
    maxCount_ = std::max(maxCount_, count_[size_t(o)]);
  }
  single_ = maxCount_ == 1;
  taps_.resize(size_t(output_));
  for (int o = 0; o < output_; ++o)
    taps_[size_t(o)] = {first_[size_t(o)], first_[size_t(o)] + count_[size_t(o)] - 1,
                        weights_[size_t(start_[size_t(o)])]};
  pairs_.resize(2 * size_t(output_));
  for (int o = 0; o < output_; ++o) {
    pairs_[2 * size_t(o)] = taps_[size_t(o)].w0 * 0x0001000100010001ull;
    pairs_[2 * size_t(o) + 1] = (256u - taps_[size_t(o)].w0) * 0x0001000100010001ull;
  }
}

void ScaleAxis::OutputRange(int s0, int s1, int* o0, int* o1) const {
  const int64_t u = k_ * source_, p = k_ * output_;
  s0 = std::clamp(s0, 0, source_);
  s1 = std::clamp(s1, s0, source_);
  *o0 = int(std::clamp<int64_t>(s0 * p / u, 0, output_));
  *o1 = int(std::clamp<int64_t>((s1 * p + u - 1) / u, *o0, output_));
}

int ScaleAxis::SourceAt(int o) const {
  const int64_t u = k_ * source_, p = k_ * output_;
  return int(FloorDiv((2 * int64_t(o) + 1) * u, 2 * p));
}

void ScreenScaler::Configure(int sw, int sh, int ow, int oh) {
  sw = std::max(sw, 1);
  sh = std::max(sh, 1);
  ow_ = std::max(ow, 1);
  oh_ = std::max(oh, 1);
  int dw, dh;
  if (int64_t(ow_) * sh <= int64_t(oh_) * sw) {
    dw = ow_;
    dh = int((2 * int64_t(ow_) * sh + sw) / (2 * int64_t(sw)));
  } else {
    dh = oh_;
    dw = int((2 * int64_t(oh_) * sw + sh) / (2 * int64_t(sh)));
  }
  dw = std::clamp(dw, 1, ow_);
  dh = std::clamp(dh, 1, oh_);
  picture_ = {(ow_ - dw) / 2, (oh_ - dh) / 2, dw, dh};
  x_.Configure(sw, dw);
  y_.Configure(sh, dh);
}

PixelRect ScreenScaler::OutputOf(PixelRect source) const {
  int x0, x1, y0, y1;
  x_.OutputRange(source.x, source.x + source.w, &x0, &x1);
  y_.OutputRange(source.y, source.y + source.h, &y0, &y1);
  return {picture_.x + x0, picture_.y + y0, x1 - x0, y1 - y0};
}

void ScreenScaler::Render(const uint32_t* src, int srcPitch, PixelRect r, uint32_t* dst, int dstPitch) const {
  RenderAll(src, srcPitch, {Area{r, dst}}, dstPitch);
}

void ScreenScaler::RenderAll(const uint32_t* src, int srcPitch, const std::vector<Area>& areas, int dstPitch) const {
  // Each area clipped to the picture, in the picture's own coordinates.
  struct Piece {
    int x0, y0, w, h;
    uint32_t* out;
  };
  std::vector<Piece> pieces;
  pieces.reserve(areas.size());
  int64_t pixels = 0;
  int top = picture_.h, bottom = 0;
  for (const Area& a : areas) {
    const PixelRect& r = a.r;
    const int x0 = std::max(r.x, picture_.x), y0 = std::max(r.y, picture_.y);
    const int x1 = std::min(r.x + r.w, picture_.x + picture_.w), y1 = std::min(r.y + r.h, picture_.y + picture_.h);
    if (x1 <= x0 || y1 <= y0) continue;
    uint32_t* const out = a.dst + size_t(y0 - r.y) * size_t(dstPitch) + size_t(x0 - r.x);
    pieces.push_back({x0 - picture_.x, y0 - picture_.y, x1 - x0, y1 - y0, out});
    pixels += int64_t(x1 - x0) * (y1 - y0);
    top = std::min(top, y0 - picture_.y);
    bottom = std::max(bottom, y1 - picture_.y);
  }
  if (pieces.empty()) return;
  // Below this many output pixels a hand-over costs more than it saves.
  constexpr int64_t kShared = 256 * 1024;
  if (pixels < kShared || bottom - top < 64) {
    for (const Piece& p : pieces) RenderAxes(x_, y_, src, srcPitch, p.x0, p.y0, p.w, p.h, p.out, dstPitch, rows_);
    return;
  }
  if (!helpers_) {
    const int cores = int(std::thread::hardware_concurrency());
    helpers_ = std::make_unique<RenderHelpers>(std::clamp(cores - 1, 0, 3));
  }
  // Bands of output rows, at least 32 each, a few per worker so that a late
  // one is taken by another. A band renders the rows of every piece that
  // fall in it, so no two workers ever write the same pixel.
  const int height = bottom - top;
  const int bands = std::min(4 * helpers_->Workers(), height / 32), rowsEach = (height + bands - 1) / bands;
  helpers_->Run(bands, [&](int band, std::vector<uint16_t>& rows) {
    const int b0 = top + band * rowsEach, b1 = std::min(bottom, b0 + rowsEach);
    for (const Piece& p : pieces) {
      const int y0 = std::max(p.y0, b0), y1 = std::min(p.y0 + p.h, b1);
      if (y0 < y1)
        RenderAxes(x_, y_, src, srcPitch, p.x0, y0, p.w, y1 - y0, p.out + size_t(y0 - p.y0) * size_t(dstPitch),
                   dstPitch, rows);
    }
  });
}

ScreenScaler::ScreenScaler() = default;
ScreenScaler::~ScreenScaler() = default;

void ScreenScaler::ToSource(int ox, int oy, int* sx, int* sy) const {
  *sx = x_.SourceAt(ox - picture_.x);
  *sy = y_.SourceAt(oy - picture_.y);
}

std::vector<uint32_t> ScalePicture(const uint32_t* argb, int w, int h, int ow, int oh) {
  if (w <= 0 || h <= 0 || ow <= 0 || oh <= 0) return {};
  std::vector<uint32_t> pre(size_t(w) * size_t(h));
  for (size_t i = 0; i < pre.size(); ++i) {
    const uint32_t p = argb[i], a = p >> 24;
    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    pre[i] = a << 24 | mul((p >> 16) & 0xFF) << 16 | mul((p >> 8) & 0xFF) << 8 | mul(p & 0xFF);
  }
  ScaleAxis ax, ay;
  ax.Configure(w, ow);
  ay.Configure(h, oh);
  std::vector<uint32_t> out(size_t(ow) * size_t(oh));
  std::vector<uint16_t> rows;
  RenderAxes(ax, ay, pre.data(), w, 0, 0, ow, oh, out.data(), ow, rows);
  for (uint32_t& p : out) {
    const uint32_t a = p >> 24;
    if (a == 0) {
      p = 0;
      continue;
    }
    auto div = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    p = a << 24 | div((p >> 16) & 0xFF) << 16 | div((p >> 8) & 0xFF) << 8 | div(p & 0xFF);
  }
  return out;
}

}  // namespace hb::backend
