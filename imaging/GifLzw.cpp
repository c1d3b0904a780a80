// GIF data streams: code packing, the LZW, uncompressed and run-length
// compressors, and the LZW decoder.
#include "imaging/GifLzw.h"

#include <cmath>
#include <cstring>

#include "imaging/ImageFile.h"

namespace {

constexpr int kMaxBits = 12;
constexpr int kMaxCodes = 1 << kMaxBits;  // 4096
constexpr int kHashSize = 5003;           // prime, about 120% of 4096
// Shift for the primary hash: (c << 4) ^ current stays at most 4095 for a byte pixel and a code
// below 4096, so it is always a valid slot below 5003.
constexpr int kHashShift = 4;

}  // namespace

// Bits go in above those already pending. After the loop fewer than 8 remain, so a 12-bit code
// never overflows the accumulator. For example, Put(5, 3) then Put(9, 4) leaves 5 | 9 << 3 = 77
// with 7 bits and writes nothing yet.
void GifCodeWriter::Put(uint32_t code, int width) {
  accumulator_ |= static_cast<uint64_t>(code) << bits_;
  bits_ += width;
  while (bits_ >= 8) {
    block_[count_++] = static_cast<BYTE>(accumulator_);
    accumulator_ >>= 8;
    bits_ -= 8;
    // The limit keeps each data sub-block at or below the size its one-byte length can state.
    if (count_ >= limit_) FlushBlock();
  }
}

void GifCodeWriter::FlushBlock() {
  // An empty block is never written, since a zero length byte would read as the block terminator.
  if (count_ == 0) return;
  const BYTE size = static_cast<BYTE>(count_);
  if (!file_->PutC(size) || file_->Write(block_, 1, count_) != static_cast<size_t>(count_))
    failed_ = true;
  count_ = 0;
}

bool GifCodeWriter::Finish() {
  // Fewer than 8 bits are pending here, so this runs at most once and pads the last byte with zero
  // high bits.
  while (bits_ > 0) {
    block_[count_++] = static_cast<BYTE>(accumulator_);
    accumulator_ >>= 8;
    bits_ = bits_ > 8 ? bits_ - 8 : 0;
    if (count_ >= limit_) FlushBlock();
  }
  FlushBlock();
  if (!file_->Flush() || file_->Error()) failed_ = true;
  return !failed_;
}

// Starting with x_ at the width makes the first Next() call NextRow().
GifPixelReader::GifPixelReader(const RasterImage& image)
    : image_(image), width_(image.GetWidth()), y_(image.GetHeight()), x_(image.GetWidth()) {}

bool GifPixelReader::NextRow() {
  // Rows are taken from index height-1 down to 0; false once row 0 has been read.
  if (--y_ < 0) return false;
  x_ = 0;
  // 8-bit images are read straight from row memory; other depths are unpacked index by index into
  // unpacked_.
  if (image_.GetBpp() == 8) {
    row_ = image_.GetBits(y_);
    return true;
  }
  unpacked_.resize(width_);
  for (int32_t x = 0; x < width_; ++x) unpacked_[x] = image_.GetPixelIndex(x, y_);
  row_ = unpacked_.data();
  return true;
}

namespace {

// Code width bookkeeping shared by the LZW and uncompressed compressors:
// the width grows when the next free code outgrows it, and returns to the
// initial width after a clear.
class GifCodeOutput {
 public:
  // initBits is the first code width, so clear_ is half its range. With initBits 9, clear is 256,
  // end is 257, the first free code is 258 and maxCode_ is 511.
  GifCodeOutput(ImageFile* file, int initBits)
      : writer_(file, 254),
        initBits_(initBits),
        width_(initBits),
        maxCode_((1 << initBits) - 1),
        clear_(1 << (initBits - 1)),
        end_(clear_ + 1),
        nextFree_(clear_ + 2) {}

  // The width is checked only after the code is written, so a code always goes out at the width
  // the decoder expects before its table grows. A pending clear code is written at the current
  // width; only after it does the width return to initBits_.
  void Output(int code) {
    writer_.Put(static_cast<uint32_t>(code), width_);
    if (nextFree_ > maxCode_ || clearFlag_) {
      if (clearFlag_) {
        width_ = initBits_;
        maxCode_ = (1 << width_) - 1;
        clearFlag_ = false;
      } else {
        ++width_;
        // At 12 bits maxCode_ becomes 4096, which nextFree_ never exceeds, so the width stays at
        // 12 until a clear.
        maxCode_ = width_ == kMaxBits ? kMaxCodes : (1 << width_) - 1;
      }
    }
  }
  bool Finish() {
    Output(end_);
    return writer_.Finish();
  }

  GifCodeWriter writer_;
  int initBits_;
  int width_;
  int maxCode_;
  int clear_;
  int end_;
  int nextFree_;
  bool clearFlag_ = false;
};

}  // namespace

// LZW with an open-addressed hash of (pixel, prefix) keys.
bool GifCompressLzw(ImageFile* file, const RasterImage& image, int initBits) {
  GifCodeOutput out(file, initBits);
  std::vector<int32_t> keys(kHashSize, -1);
  std::vector<uint16_t> codes(kHashSize, 0);
  GifPixelReader pixels(image);
  out.Output(out.clear_);
  int current = pixels.Next();
  for (int c = pixels.Next(); c >= 0; c = pixels.Next()) {
    // The pixel sits above 12 bits and the prefix code below, so each (prefix, pixel) pair has its
    // own key. For c = 3 and current = 258, the key is 12546 and the slot is 48 ^ 258 = 306.
    const int32_t key = (c << kMaxBits) + current;
    int slot = (c << kHashShift) ^ current;
    if (keys[slot] == key) {
      current = codes[slot];
      continue;
    }
    if (keys[slot] >= 0) {
      // On a collision the probe steps back by a fixed displacement and wraps. On a miss, slot is
      // left where the new string is stored.
      const int displacement = slot == 0 ? 1 : kHashSize - slot;
      bool found = false;
      do {
        slot -= displacement;
        if (slot < 0) slot += kHashSize;
        if (keys[slot] == key) {
          current = codes[slot];
          found = true;
          break;
        }
      } while (keys[slot] > 0);
      if (found) continue;
    }
    // No longer match exists, so the code of the matched string is written and matching restarts
    // from pixel c.
    out.Output(current);
    current = c;
    if (out.nextFree_ < kMaxCodes) {
      codes[slot] = static_cast<uint16_t>(out.nextFree_++);
      keys[slot] = key;
    } else {
      // With the table full, every key is emptied and the clear goes out at 12 bits. clearFlag_
      // makes Output drop the width back to initBits afterwards.
      std::fill(keys.begin(), keys.end(), -1);
      out.nextFree_ = out.clear_ + 2;
      out.clearFlag_ = true;
      out.Output(out.clear_);
    }
  }
  out.Output(current);
  return out.Finish();
}

// Every pixel as its own code; a decoder's table fills without use and is
// cleared before it would need a thirteenth bit.
bool GifCompressRaw(ImageFile* file, const RasterImage& image, int initBits) {
  GifCodeOutput out(file, initBits);
  GifPixelReader pixels(image);
  out.Output(out.clear_);
  for (int c = pixels.Next(); c >= 0; c = pixels.Next()) {
    out.Output(c);
    // nextFree_ mirrors the decoder's table, which grows by one entry per code, so widths stay in
    // step. The table is cleared before it reaches 4096 entries.
    if (++out.nextFree_ > kMaxCodes - 1) {
      out.nextFree_ = out.clear_ + 2;
      out.clearFlag_ = true;
      out.Output(out.clear_);
    }
  }
  return out.Finish();
}

namespace {

// Run-length codes that a standard LZW decoder expands: after a clear the
// decoder's table grows by one string per code, so a code base + n - 2
// stands for n pixels of the run value once the table holds that run.
class GifRleEncoder {
 public:
  // base_ is the first table code. bumpInit_ is the code count after a clear at which the decoder
  // widens. With initBits 9 and clear 256, the decoder's next free code reaches 512 after 255
  // codes.
  GifRleEncoder(ImageFile* file, int initBits)
      : writer_(file, 255),
        initBits_(initBits),
        clear_(1 << (initBits - 1)),
        end_(clear_ + 1),
        base_(clear_ + 2),
        bumpInit_(clear_ - 1),
        clearInit_(initBits <= 3 ? 9 : clear_ - 2),
        maxCodes_(4093 - clear_) {}

  bool Run(const RasterImage& image);

 private:
  void Write(int code) { writer_.Put(static_cast<uint32_t>(code), width_); }
  void DidClear();
  void OutputPlain(int code);
  void MaxOutClear() { clearLimit_ = maxCodes_; }
  void ResetOutClear();
  void FlushFromClear(int count);
  void FlushClearOrRepeat(int count);
  void FlushWithTable(int count);
  void Flush();
  int Cost(int count) const;

  GifCodeWriter writer_;
  int initBits_, clear_, end_, base_, bumpInit_, clearInit_, maxCodes_;
  int width_ = 0, count_ = 0, bumpLimit_ = 0, clearLimit_ = 0;
  int runValue_ = 0, runLength_ = 0, tableValue_ = 0, tableMax_ = 0;
  bool justCleared_ = false;
};

void GifRleEncoder::DidClear() {
  width_ = initBits_;
  bumpLimit_ = bumpInit_;
  clearLimit_ = clearInit_;
  count_ = 0;
  tableMax_ = 0;
  justCleared_ = true;
}

void GifRleEncoder::OutputPlain(int code) {
  justCleared_ = false;
  Write(code);
  ++count_;
  // Each later widening comes 1 << (width - 1) codes on. After the first at 255 codes, the next
  // comes 512 codes later, at 767.
  if (count_ >= bumpLimit_) {
    ++width_;
    bumpLimit_ += 1 << (width_ - 1);
  }
  // Past clearLimit_ a clear is written and the table bookkeeping restarts.
  if (count_ >= clearLimit_) {
    Write(clear_);
    DidClear();
  }
}

void GifRleEncoder::ResetOutClear() {
  clearLimit_ = clearInit_;
  if (count_ >= clearLimit_) {
    Write(clear_);
    DidClear();
  }
}

// Codes needed for `count` pixels starting from a fresh table.
int GifRleEncoder::Cost(int count) const {
  // From a fresh table, codes for runs of 1, 2, ..., n pixels cover n(n+1)/2 pixels with n codes.
  // perRepeat is what one full table covers. The remainder needs the smallest n with n(n+1)/2 >=
  // count: for 10, sqrt gives 3, 12 < 20 raises it to 4, and the cost is 4.
  const int perRepeat = maxCodes_ * (maxCodes_ + 1) / 2;
  int cost = (count / perRepeat) * maxCodes_;
  count %= perRepeat;
  if (count > 0) {
    int n = static_cast<int>(std::sqrt(static_cast<double>(count)));
    while (n * (n + 1) >= 2 * count) --n;
    while (n * (n + 1) < 2 * count) ++n;
    cost += n;
  }
  return cost;
}

// Each code equal to the decoder's next free code expands to the previous string plus its first
// pixel, one pixel longer. The sequence is therefore v, then base, base+1, and so on, for runs of
// 1, 2, 3 pixels. For 7 pixels this is v, base, base+1 (6 pixels), then v.
void GifRleEncoder::FlushFromClear(int count) {
  // The clear limit is raised so a clear cannot cut off a run's table codes midway.
  MaxOutClear();
  tableValue_ = runValue_;
  int n = 1;
  while (count > 0) {
    if (n == 1) {
      tableMax_ = 1;
      OutputPlain(runValue_);
      --count;
    } else if (count >= n) {
      tableMax_ = n;
      OutputPlain(base_ + n - 2);
      count -= n;
    } else if (count == 1) {
      ++tableMax_;
      OutputPlain(runValue_);
      count = 0;
    } else {
      // A shorter existing string is used, but the decoder still adds an entry one pixel longer
      // than the last, so tableMax_ grows.
      ++tableMax_;
      OutputPlain(base_ + count - 2);
      count = 0;
    }
    // If OutputPlain just cleared the table, building starts again from a single literal.
    n = count_ == 0 ? 1 : n + 1;
  }
  ResetOutClear();
}

void GifRleEncoder::FlushClearOrRepeat(int count) {
  // A clear plus table codes is chosen only when it costs fewer codes than one literal per pixel.
  // For a run of 10, 1 + 4 = 5 < 10.
  if (1 + Cost(count) < count) {
    Write(clear_);
    DidClear();
    FlushFromClear(count);
    return;
  }
  for (; count > 0; --count) OutputPlain(runValue_);
}

void GifRleEncoder::FlushWithTable(int count) {
  // The table already holds run-value strings up to tableMax_ pixels, so the run is covered by
  // repeats of the longest one plus one code for any remainder.
  int repeats = count / tableMax_;
  int leftover = count % tableMax_;
  int leftoverCodes = leftover ? 1 : 0;
  // If the repeats would pass maxCodes_, only the codes left before the clear repeat. The rest is
  // costed as a clear and a rebuild.
  if (count_ + repeats + leftoverCodes > maxCodes_) {
    repeats = maxCodes_ - count_;
    leftover = count - repeats * tableMax_;
    leftoverCodes = 1 + Cost(leftover);
  }
  if (1 + Cost(count) < repeats + leftoverCodes) {
    Write(clear_);
    DidClear();
    FlushFromClear(count);
    return;
  }
  MaxOutClear();
  for (; repeats > 0; --repeats) OutputPlain(base_ + tableMax_ - 2);
  if (leftover) {
    // If the repeats ended in a clear, the leftover is built up from the fresh table. Otherwise a
    // leftover shorter than tableMax_ already has an entry.
    if (justCleared_)
      FlushFromClear(leftover);
    else if (leftover == 1)
      OutputPlain(runValue_);
    else
      OutputPlain(base_ + leftover - 2);
  }
  ResetOutClear();
}

// A run of one pixel is one literal. After a clear the table is built up. A table of another
// value, or one shorter than 2, forces a choice between a clear and literals. Otherwise the
// existing strings are reused.
void GifRleEncoder::Flush() {
  if (runLength_ == 1)
    OutputPlain(runValue_);
  else if (justCleared_)
    FlushFromClear(runLength_);
  else if (tableMax_ < 2 || tableValue_ != runValue_)
    FlushClearOrRepeat(runLength_);
  else
    FlushWithTable(runLength_);
  runLength_ = 0;
}

bool GifRleEncoder::Run(const RasterImage& image) {
  // The widths are set before the first clear code is written.
  DidClear();
  Write(clear_);
  GifPixelReader pixels(image);
  for (;;) {
    const int c = pixels.Next();
    // A pixel that differs from the run value, or the -1 end marker, flushes the pending run
    // first.
    if (runLength_ > 0 && c != runValue_) Flush();
    if (c < 0) break;
    if (runLength_ > 0 && runValue_ == c) {
      ++runLength_;
    } else {
      runValue_ = c;
      runLength_ = 1;
    }
  }
  Write(end_);
  return writer_.Finish();
}

}  // namespace

bool GifCompressRle(ImageFile* file, const RasterImage& image, int initBits) {
  GifRleEncoder encoder(file, initBits);
  return encoder.Run(image);
}

GifLzwDecoder::GifLzwDecoder(ImageFile* file, int minCodeSize)
    : file_(file), minCodeSize_(minCodeSize), clear_(1 << minCodeSize), end_(clear_ + 1) {
  Reset();
}

void GifLzwDecoder::Reset() {
  width_ = minCodeSize_ + 1;
  nextFree_ = clear_ + 2;
  previous_ = -1;
}

// Reads one code across sub-block boundaries; -1 at the end of the data.
int GifLzwDecoder::ReadCode() {
  while (bits_ < width_) {
    if (blockPos_ >= blockSize_) {
      const int size = file_->GetC();
      // A zero size byte is the block terminator and is recorded for SkipRest; a negative value
      // ends the data without it.
      if (size <= 0) {
        terminatorSeen_ = size == 0;
        return -1;
      }
      // The sub-block is read by its declared size; a short read ends the data.
      if (file_->Read(block_, 1, size) != static_cast<size_t>(size)) return -1;
      blockSize_ = size;
      blockPos_ = 0;
    }
    accumulator_ |= static_cast<uint32_t>(block_[blockPos_++]) << bits_;
    bits_ += 8;
  }
  // Codes are taken least significant bit first, width_ bits at a time.
  const int code = static_cast<int>(accumulator_ & ((1u << width_) - 1));
  accumulator_ >>= width_;
  bits_ -= width_;
  return code;
}

// Decodes codes until one yields pixels; they go onto the stack.
int GifLzwDecoder::Refill() {
  while (!ended_) {
    int code = ReadCode();
    if (code < 0 || code == end_) break;
    if (code == clear_) {
      Reset();
      continue;
    }
    // After a clear, the first code must be a literal; codes above clear are skipped until one
    // arrives.
    if (previous_ < 0) {
      if (code > clear_) continue;
      previous_ = first_ = code;
      return code;
    }
    const int incoming = code;
    // A code beyond the table is taken as the previous string plus its first pixel.
    if (code > nextFree_) code = nextFree_;
    int next = code;
    // A code equal to the next free code is the previous string followed by its own first pixel,
    // so that pixel is pushed first.
    if (code == nextFree_) {
      stack_[stackTop_++] = static_cast<BYTE>(first_);
      next = previous_;
    }
    // Table entries always point to lower codes, so the walk ends; the
    // bound guards the stack all the same.
    for (int steps = 0; next >= clear_ && steps < kMaxCodes; ++steps) {
      stack_[stackTop_++] = suffix_[next];
      next = prefix_[next];
    }
    if (next >= clear_) {
      ended_ = true;
      break;
    }
    // The walk ends at a literal, which is the first pixel of the string. The stack holds pixels
    // in reverse order, so popping returns them in order.
    first_ = next;
    stack_[stackTop_++] = static_cast<BYTE>(first_);
    if (nextFree_ < kMaxCodes) {
      prefix_[nextFree_] = static_cast<uint16_t>(previous_);
      suffix_[nextFree_] = static_cast<BYTE>(first_);
      ++nextFree_;
      // The width grows when the next free code reaches 1 << width_, and never beyond 12 bits.
      if (nextFree_ == (1 << width_) && width_ < kMaxBits) ++width_;
    }
    previous_ = incoming > nextFree_ - 1 ? nextFree_ - 1 : incoming;
    return stack_[--stackTop_];
  }
  ended_ = true;
  return -1;
}

void GifLzwDecoder::SkipRest() {
  if (terminatorSeen_) return;
  for (;;) {
    const int size = file_->GetC();
    // Each sub-block's data is sought past until a zero length or the end of the file.
    if (size <= 0) return;
    if (!file_->Seek(size, SEEK_CUR)) return;
  }
}
