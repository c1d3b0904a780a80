// libFuzzer target: the compound-file layer of a document on arbitrary
// bytes. The structure check runs first; a file it passes is then read as
// the system's storage code reads it, trusting every header count and
// link, and its "Contents" stream goes to the document archive. A file the
// check passes but a trusting reader cannot read (a link out of the file, a
// chain that loops or ends early, a count beyond the file) stops the run.
// Writes its seed documents when asked (FuzzSeeds.h): short and long ones,
// and ones with extension sectors in the FAT's sector list.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/document/DocumentArchive.h"
#include "framework/Archive.h"
#include "framework/CompoundFileCheck.h"
#include "framework/Exceptions.h"
#include "framework/File.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/portable/CompoundFileBytes.h"

namespace {

using namespace compound_bytes;

// Ends the run: the check let through what a trusting reader cannot read.
[[noreturn]] void Missed() { __builtin_trap(); }

class TrustingReader {
 public:
  explicit TrustingReader(const std::string& file)
      : file_(file), sectorSize_(1u << (file[0x1E] & 0x1F)) {}

  std::string Contents() {
    ReadFat();
    const std::string directory = ReadChain(fat_, Get32(file_, 0x30), kWholeChain, Sector());
    const std::string miniFat = ReadCounted(Get32(file_, 0x3C), Get32(file_, 0x40));
    const size_t contents = FindContents(directory);
    const uint32_t size = Get32(directory, contents + 0x78);
    if (size >= 4096) return ReadChain(fat_, Get32(directory, contents + 0x74), size, Sector());
    const std::string miniStream = ReadChain(fat_, Get32(directory, 0x74), Get32(directory, 0x78), Sector());
    return ReadChain(miniFat, Get32(directory, contents + 0x74), size,
                     [&](uint32_t n) { return Piece(miniStream, 64 * static_cast<size_t>(n), 64); });
  }

 private:
  using SectorReader = std::function<std::string(uint32_t)>;
  static constexpr uint64_t kWholeChain = UINT64_MAX;

  SectorReader Sector() const {
    return [this](uint32_t n) { return Piece(file_, (static_cast<size_t>(n) + 1) * sectorSize_, sectorSize_); };
  }
  // `count` bytes at `at`, zero-padded past the end as the storage code reads.
  static std::string Piece(const std::string& bytes, size_t at, size_t count) {
    if (at >= bytes.size()) Missed();
    std::string piece = bytes.substr(at, count);
    piece.resize(count, '\0');
    return piece;
  }
  // The FAT's sectors: header slots, then as many extension sectors as the
  // header counts.
  void ReadFat() {
    const uint32_t fatCount = Get32(file_, 0x2C);
    std::vector<uint32_t> sectors;
    for (uint32_t i = 0; i < fatCount && i < 109; ++i) sectors.push_back(Get32(file_, 0x4C + 4 * i));
    uint32_t extension = Get32(file_, 0x44);
    for (uint32_t x = Get32(file_, 0x48); x > 0; --x) {
      const std::string block = Sector()(extension);
      for (uint32_t i = 0; i + 1 < sectorSize_ / 4 && sectors.size() < fatCount; ++i)
        sectors.push_back(Get32(block, 4 * i));
      extension = Get32(block, sectorSize_ - 4);
    }
    if (sectors.size() != fatCount) Missed();
    for (uint32_t sector : sectors) fat_ += Sector()(sector);
  }
  // `count` sectors of the chain from `start`, as the header counts them.
  std::string ReadCounted(uint32_t start, uint32_t count) {
    std::string bytes;
    for (uint32_t s = start; count > 0; --count, s = Next(fat_, s)) bytes += Sector()(s);
    return bytes;
  }
  static uint32_t Next(const std::string& table, uint32_t sector) {
    if (4 * static_cast<size_t>(sector) + 4 > table.size()) Missed();
    return Get32(table, 4 * static_cast<size_t>(sector));
  }
  // The first `size` bytes of the chain from `start` (kWholeChain: all of
  // it); a chain longer than its table has entries loops.
  static std::string ReadChain(const std::string& table, uint32_t start, uint64_t size,
                               const SectorReader& read) {
    std::string bytes;
    size_t steps = 0;
    for (uint32_t s = start; bytes.size() < size && (size != kWholeChain || s != kEnd); s = Next(table, s)) {
      if (++steps > table.size() / 4) Missed();
      bytes += read(s);
    }
    if (size != kWholeChain && bytes.size() < size) Missed();
    return size != kWholeChain ? bytes.substr(0, size) : bytes;
  }
  // The stream "Contents" among the root's children (the tree walked
  // without a bound would loop on a linked-back entry).
  static size_t FindContents(const std::string& directory) {
    const std::string name("C\0o\0n\0t\0e\0n\0t\0s\0\0\0", 18);
    std::vector<uint32_t> pending{Get32(directory, 0x4C)};
    for (size_t steps = 0; !pending.empty(); ++steps) {
      if (steps > directory.size() / 128) Missed();
      const uint32_t index = pending.back();
      pending.pop_back();
      if (index == kFree) continue;
      const size_t at = 128 * static_cast<size_t>(index);
      if (at + 128 > directory.size()) Missed();
      if (directory.compare(at, 18, name) == 0 && directory[at + 0x42] == 2) return at;
      pending.push_back(Get32(directory, at + 0x44));
      pending.push_back(Get32(directory, at + 0x48));
    }
    AfxThrowArchiveException(CArchiveException::badIndex);  // no such stream: a failed open
  }

  const std::string& file_;
  const uint32_t sectorSize_;
  std::string fat_;
};

std::string Document(size_t lineLength) {
  QVEquationList equation;
  QVMOptions options;
  equation.Lines[0] = "x=(-b+-sqrt(b^2-4ac))/(2a)";
  for (int i = 0; i < QVEquationList::kLineCount && lineLength; ++i)
    equation.Lines[i] = std::string(lineLength, static_cast<char>('a' + i)).c_str();
  CMemFile file;
  {
    CArchive archive(&file, CArchive::store);
    StoreDocumentArchive(archive, equation, options);
  }
  return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetLength());
}

// A seed the check refuses would never reach the reader: that fails the run.
void WriteSeed(const std::string& path, const std::string& bytes) {
  if (!CheckCompoundFile(bytes.data(), bytes.size()).empty()) std::exit(1);
  WriteSeedFile(path, bytes.data(), bytes.size());
}

// Short documents (in the mini stream), a long one in sectors of its own,
// the short one with an extension sector, and one of 20 lines of 360,000
// characters: a real document large enough to need an extension sector.
void WriteSeeds(const std::string& folder) {
  WriteSeed(folder + "/short.qvm", BuildCompoundFile(Document(0)));
  WriteSeed(folder + "/long.qvm", BuildCompoundFile(Document(400)));
  WriteSeed(folder + "/short-extended.qvm", BuildCompoundFile(Document(0), 110));
  WriteSeed(folder + "/large.qvm", BuildCompoundFile(Document(360000)));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  WriteSeedsWhenAsked(WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  if (!CheckCompoundFile(file.data(), file.size()).empty()) return 0;
  try {
    std::string contents = TrustingReader(file).Contents();
    CMemFile stream(contents.empty() ? nullptr : reinterpret_cast<BYTE*>(contents.data()),
                    static_cast<UINT>(contents.size()));
    CArchive archive(&stream, CArchive::load);
    QVEquationList equation;
    QVMOptions options;
    LoadDocumentArchive(archive, equation, options);
  } catch (const CException&) {
  }
  return 0;
}
