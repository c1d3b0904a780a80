// Font names from font descriptions, and back.
#include "engine/FontName.h"

#include <cstring>

#include "engine/LayoutRules.h"

FontName FontKey(const QVLogFont& description, double scale) {
  LOGFONTA font = description.LogFont;
  // A negative height asks for the character height: size 12 at scale 1.5 gives -18, which is then
  // passed through TruncateGdiLength.
  font.lfHeight = TruncateGdiLength(-static_cast<double>(description.Size) * scale);
  // The face is zeroed past its terminator, so two names of the same face compare and hash equal;
  // FontName compares and hashes every byte.
  const size_t face = strnlen(font.lfFaceName, LF_FACESIZE);
  std::memset(font.lfFaceName + face, 0, LF_FACESIZE - face);
  FontName name;
  std::memcpy(name.bytes.data(), &font, sizeof font);
  return name;
}

LOGFONTA FontName::LogFont() const {
  LOGFONTA font;
  std::memcpy(&font, bytes.data(), sizeof font);
  return font;
}
