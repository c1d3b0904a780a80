// FontName: the name of a realised font, by which remembered measures and
// kept fonts are found. Windows only.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "options/LogObjects.h"

// The name of a realised font: its logical font at the height it is
// created with, the face padded with zeros; colour plays no part in sizes.
// Held by value: naming a font takes no allocation.
struct FontName {
  std::array<char, sizeof(LOGFONTA)> bytes{};
  bool operator==(const FontName& other) const = default;
  LOGFONTA LogFont() const;
};
// A hash of fixed-size keys looked up for every measured token: eight bytes
// at a time, mixed by multiplication, costs a fraction of a general byte
// hash.
inline size_t MixBytes(const char* bytes, size_t size) {
  uint64_t hash = 0x9E3779B97F4A7C15ull;
  for (size_t at = 0; at < size; at += sizeof(uint64_t)) {
    uint64_t word = 0;
    std::memcpy(&word, bytes + at, std::min(sizeof word, size - at));
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 32;
  }
  return static_cast<size_t>(hash);
}

struct FontNameHash {
  size_t operator()(const FontName& name) const {
    return MixBytes(name.bytes.data(), name.bytes.size());
  }
};
FontName FontKey(const QVLogFont& description, double scale);
