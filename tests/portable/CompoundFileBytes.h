// Compound files written out by hand for tests: the little-endian field
// writers, a directory entry, and a whole version-3 file (512-byte sectors)
// holding one stream "Contents", with as many FAT sectors as asked, so that
// a small file can have extension sectors too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace compound_bytes {

constexpr uint32_t kEnd = 0xFFFFFFFE;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kFatMark = 0xFFFFFFFD;
constexpr uint32_t kExtensionMark = 0xFFFFFFFC;

inline void Put32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}
inline void Put16(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value);
  bytes[at + 1] = static_cast<char>(value >> 8);
}
inline uint32_t Get32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// A directory entry at `at`: UTF-16 name, type, links, start and size.
inline void PutEntry(std::string& bytes, size_t at, const char* name, uint8_t type, uint32_t child,
                     uint32_t start, uint32_t size) {
  const size_t length = std::strlen(name);
  for (size_t i = 0; i < length; ++i) bytes[at + 2 * i] = name[i];
  Put16(bytes, at + 0x40, static_cast<uint16_t>(length ? 2 * (length + 1) : 0));
  bytes[at + 0x42] = static_cast<char>(type);
  bytes[at + 0x43] = 1;  // black
  Put32(bytes, at + 0x44, kFree);
  Put32(bytes, at + 0x48, kFree);
  Put32(bytes, at + 0x4C, child);
  Put32(bytes, at + 0x74, start);
  Put32(bytes, at + 0x78, size);
}

inline size_t SectorAt(uint32_t sector) { return 512 * (static_cast<size_t>(sector) + 1); }

// Sectors in order: the FAT, its extension sectors, the directory, the
// mini-FAT (short contents only), then the data (the mini stream or the
// stream itself).
struct Plan {
  uint32_t fat = 1, extensions = 0, miniFat = 0, data = 0;
  uint32_t Directory() const { return fat + extensions; }
  uint32_t FirstData() const { return Directory() + 1 + miniFat; }
  uint32_t Total() const { return FirstData() + data; }
};

inline Plan PlanFile(size_t contents, uint32_t fatSectors) {
  Plan plan;
  const bool small = contents < 4096;
  const size_t dataBytes = small ? (contents + 63) / 64 * 64 : contents;
  plan.data = static_cast<uint32_t>((dataBytes + 511) / 512);
  plan.miniFat = small && contents > 0 ? static_cast<uint32_t>((dataBytes / 64 + 127) / 128) : 0;
  plan.fat = std::max<uint32_t>(fatSectors, 1);
  for (;;) {
    plan.extensions = plan.fat > 109 ? (plan.fat - 109 + 126) / 127 : 0;
    if (static_cast<uint64_t>(plan.fat) * 128 >= plan.Total()) return plan;
    ++plan.fat;
  }
}

// Links `count` sectors from `first` in the table at `table` (4-byte entries).
inline void PutChain(std::string& bytes, size_t table, uint32_t first, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    Put32(bytes, table + 4 * (first + i), i + 1 < count ? first + i + 1 : kEnd);
}

// The header and the FAT with its extension list.
inline void PutHeaderAndFat(std::string& bytes, const Plan& plan) {
  bytes.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  Put16(bytes, 0x18, 0x3E);
  Put16(bytes, 0x1A, 3);
  Put16(bytes, 0x1C, 0xFFFE);
  Put16(bytes, 0x1E, 9);
  Put16(bytes, 0x20, 6);
  Put32(bytes, 0x2C, plan.fat);
  Put32(bytes, 0x30, plan.Directory());
  Put32(bytes, 0x38, 4096);
  Put32(bytes, 0x3C, plan.miniFat ? plan.Directory() + 1 : kEnd);
  Put32(bytes, 0x40, plan.miniFat);
  Put32(bytes, 0x44, plan.extensions ? plan.fat : kEnd);
  Put32(bytes, 0x48, plan.extensions);
  std::memset(&bytes[SectorAt(0)], 0xFF, 512 * static_cast<size_t>(plan.fat + plan.extensions));
  for (uint32_t i = 0; i < 109; ++i) Put32(bytes, 0x4C + 4 * i, i < plan.fat ? i : kFree);
  for (uint32_t i = 109; i < plan.fat; ++i) {
    const uint32_t extension = plan.fat + (i - 109) / 127;
    Put32(bytes, SectorAt(extension) + 4 * ((i - 109) % 127), i);
  }
  for (uint32_t x = 0; x < plan.extensions; ++x)
    Put32(bytes, SectorAt(plan.fat + x) + 508, x + 1 < plan.extensions ? plan.fat + x + 1 : kEnd);
  const size_t fat = SectorAt(0);
  for (uint32_t s = 0; s < plan.fat; ++s) Put32(bytes, fat + 4 * s, kFatMark);
  for (uint32_t s = 0; s < plan.extensions; ++s) Put32(bytes, fat + 4 * (plan.fat + s), kExtensionMark);
  PutChain(bytes, fat, plan.Directory(), 1);
  PutChain(bytes, fat, plan.Directory() + 1, plan.miniFat);
  PutChain(bytes, fat, plan.FirstData(), plan.data);
}

// A file with one stream "Contents" holding `contents`: in the mini stream
// when it is short, in sectors of its own otherwise; with at least
// `fatSectors` FAT sectors (more than 109 make extension sectors).
inline std::string BuildCompoundFile(const std::string& contents, uint32_t fatSectors = 1) {
  const Plan plan = PlanFile(contents.size(), fatSectors);
  const bool small = contents.size() < 4096;
  std::string bytes(SectorAt(plan.Total()), '\0');
  PutHeaderAndFat(bytes, plan);
  const size_t directory = SectorAt(plan.Directory());
  for (uint32_t e = 0; e < 4; ++e) PutEntry(bytes, directory + 128 * e, "", 0, kFree, kFree, 0);
  const bool inMiniStream = small && !contents.empty();
  PutEntry(bytes, directory, "Root Entry", 5, 1, inMiniStream ? plan.FirstData() : kEnd,
           inMiniStream ? plan.data * 512 : 0);
  PutEntry(bytes, directory + 128, "Contents", 2, kFree,
           contents.empty() ? kEnd : small ? 0 : plan.FirstData(), static_cast<uint32_t>(contents.size()));
  if (plan.miniFat) {
    std::memset(&bytes[SectorAt(plan.Directory() + 1)], 0xFF, 512 * static_cast<size_t>(plan.miniFat));
    PutChain(bytes, SectorAt(plan.Directory() + 1), 0, static_cast<uint32_t>((contents.size() + 63) / 64));
  }
  bytes.replace(SectorAt(plan.FirstData()), contents.size(), contents);
  return bytes;
}

}  // namespace compound_bytes
