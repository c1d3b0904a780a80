// QVM400Doc: the equation as a picture: the bitmap and metafile pictures,
// the clipboard commands, the EMF, BMP and GIF exports and Save As.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "app/App.h"
#include "app/document/BitmapDC.h"
#include "app/document/Document.h"
#include "app/document/PictureDC.h"
#include "app/document/WindowsMetafile.h"
#include "controls/DIBSection.h"
#include "framework/FileDialog.h"
#include "framework/MessageBox.h"
#include "framework/ReplacingFile.h"
#include "imaging/RasterImage.h"
#include "resources/resource.h"

namespace {

// What Save As writes for an extension (compared without regard to case).
enum class SaveKind { Document, Gif, Bmp, Emf, Unknown };

struct SaveKindRow {
  const char* extension;
  SaveKind kind;
};
constexpr SaveKindRow kSaveKinds[] = {
    {"qvm", SaveKind::Document},
    {"gif", SaveKind::Gif},
    {"bmp", SaveKind::Bmp},
    {"emf", SaveKind::Emf},
};

SaveKind SaveKindOf(const CString& extension) {
  for (const SaveKindRow& row : kSaveKinds)
    if (extension.CompareNoCase(row.extension) == 0) return row.kind;
  return SaveKind::Unknown;
}

// What stopped the last export, for its message: the system's error and
// the file it concerned; no error when nothing the system said is known.
struct ExportFailure {
  long osError = 0;
  CString file;
};
thread_local ExportFailure t_exportFailure;

// Keeps the system's last error as the reason of a failed export; false.
bool ExportFailed(const CString& file, long osError = static_cast<long>(::GetLastError())) {
  t_exportFailure = ExportFailure{osError, file};
  return false;
}

// The user's temporary folder; empty when the system names none.
CString TemporaryFolder() {
  char folder[MAX_PATH] = {};
  const DWORD length = ::GetTempPathA(sizeof folder, folder);
  return length > 0 && length < sizeof folder ? CString(folder) : CString();
}

// A file made by GetTempFileNameA, deleted when the object goes unless it
// was moved away.
class TemporaryFile {
 public:
  // In `folder`, or in the user's temporary folder for null.
  explicit TemporaryFile(const char* folder) {
    const CString tempFolder = folder ? CString() : TemporaryFolder();
    if (!folder && tempFolder.IsEmpty()) return;
    if (!::GetTempFileNameA(folder ? folder : tempFolder.GetString(), "ovq", 0, path_))
      path_[0] = '\0';
  }
  ~TemporaryFile() {
    if (path_[0]) ::DeleteFileA(path_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool IsMade() const { return path_[0] != '\0'; }
  const char* Path() const { return path_; }
  // Puts the file, once on the disk, in place of `target`; afterwards there
  // is nothing to delete. A read-only target stays (the system's move would
  // replace it).
  bool ReplaceFile(const char* target) {
    if (CReplacingFile::IsReadOnly(target)) return ExportFailed(target, kReadOnlyFileError);
    if (!FlushToDisk()) return ExportFailed(target);
    if (!::MoveFileExA(path_, target,
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
      return ExportFailed(target);
    path_[0] = '\0';
    return true;
  }

 private:
  bool FlushToDisk() const {
    HANDLE file = ::CreateFileA(path_, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool flushed = ::FlushFileBuffers(file) != 0;
    ::CloseHandle(file);
    return flushed;
  }

  char path_[MAX_PATH] = {};
};

// The folder part of a full path, with its closing backslash.
CString FolderOf(const CString& path) {
  char full[MAX_PATH * 2] = {};
  const DWORD length = ::GetFullPathNameA(path, sizeof full, full, nullptr);
  const CString fullPath = length > 0 && length < sizeof full ? CString(full) : path;
  const CString folder = fullPath.Left(fullPath.ReverseFind('\\') + 1);
  return folder.IsEmpty() ? CString(".\\") : folder;
}

// Writes through a temporary file beside `target` that replaces the target
// only when `write` succeeded: a failed export leaves no empty or partial
// file and keeps a file that was there.
bool WriteReplacing(const CString& target, const std::function<bool(const char*)>& write) {
  TemporaryFile temp(FolderOf(target));
  if (!temp.IsMade()) return ExportFailed(target);
  bool written = false;
  try {
    ::SetLastError(ERROR_SUCCESS);
    written = write(temp.Path());
    // A writer that stopped on the file (a full disk) leaves the system's
    // reason; its own reasons it records itself.
    if (!written && t_exportFailure.osError == 0) ExportFailed(target);
  } catch (const CFileException& e) {
    written = ExportFailed(target, e.m_lOsError);
  } catch (const CException&) {
    written = false;
  } catch (const std::bad_alloc&) {
    written = false;
  }
  return written && temp.ReplaceFile(target);
}

// The export failure's message: where, and why when the system said.
CString ExportFailureText(const CString& path) {
  CString text = AfxFormatResource(IDS_EXPORT_FAILED, path.GetString());
  const ExportFailure& failure = t_exportFailure;
  const int cause = FileExceptionCause(failure.osError);
  if (failure.osError != 0 && !failure.file.IsEmpty() && cause != CFileException::genericException)
    text += "\n\n" + CFileException(cause, failure.osError, failure.file).GetErrorMessage();
  return text;
}

// The clipboard, opened and emptied for the main frame, closed when this
// goes; says what failed.
class ClipboardWriter {
 public:
  ClipboardWriter() {
    CWnd* main = AfxGetMainWnd();
    open_ = ::OpenClipboard(main ? main->GetSafeHwnd() : nullptr) != 0;
    if (!open_) {
      AfxMessageBox(IDS_CLIPBOARD_OPEN_FAILED);
    } else if (!::EmptyClipboard()) {
      AfxMessageBox(IDS_CLIPBOARD_EMPTY_FAILED);
    } else {
      ready_ = true;
    }
  }
  ~ClipboardWriter() {
    if (open_) ::CloseClipboard();
  }
  ClipboardWriter(const ClipboardWriter&) = delete;
  ClipboardWriter& operator=(const ClipboardWriter&) = delete;

  bool IsReady() const { return ready_; }
  // The clipboard owns `data` after a success; false (and said) otherwise.
  bool Put(UINT format, HANDLE data) {
    if (!ready_) return false;
    if (data && ::SetClipboardData(format, data)) return true;
    AfxMessageBox(IDS_CLIPBOARD_SET_FAILED);
    ready_ = false;
    return false;
  }

 private:
  bool open_ = false;
  bool ready_ = false;
};

// A metafile picture block nobody took: its metafile goes with it.
void FreeMetafilePicture(HGLOBAL block) {
  if (!block) return;
  if (auto* picture = static_cast<METAFILEPICT*>(::GlobalLock(block))) {
    ::DeleteMetaFile(picture->hMF);
    ::GlobalUnlock(block);
  }
  ::GlobalFree(block);
}

// Puts a bitmap on the open clipboard, which then owns it.
bool PutBitmap(ClipboardWriter& clipboard, std::unique_ptr<CBitmap> bitmap) {
  if (!bitmap) return clipboard.Put(CF_BITMAP, nullptr);
  if (!clipboard.Put(CF_BITMAP, bitmap->m_hObject)) return false;
  bitmap->Detach();
  return true;
}

bool PutMetafilePicture(ClipboardWriter& clipboard, HGLOBAL block) {
  if (clipboard.Put(CF_METAFILEPICT, block)) return true;
  FreeMetafilePicture(block);
  return false;
}

// The enhanced metafile beside the Windows one: the system would otherwise
// make one from it whose bounds pass the frame.
bool PutEnhancedPicture(ClipboardWriter& clipboard, HENHMETAFILE metafile) {
  if (clipboard.Put(CF_ENHMETAFILE, metafile)) return true;
  if (metafile) ::DeleteEnhMetaFile(metafile);
  return false;
}

// Shows `text` under the string `captionId` (the program's name for 0);
// the button pressed.
int ShowTextMessage(const CString& text, UINT captionId, UINT type) {
  CString caption;
  if (!captionId || !caption.LoadString(captionId)) caption = AfxGetAppName();
  CWnd* main = AfxGetMainWnd();
  return ShowMessageBox(main ? main->GetSafeHwnd() : nullptr, text, caption, type);
}

// The same with the string `formatId` filled in with `path`.
int ShowPathMessage(UINT formatId, const CString& path, UINT captionId, UINT type) {
  return ShowTextMessage(AfxFormatResource(formatId, path.GetString()), captionId, type);
}

// The reference device's pixels of `hundredths` of a millimetre.
LONG FramePixels(LONG hundredths, LONG devicePixels, LONG millimetres) {
  return static_cast<LONG>(static_cast<long long>(hundredths) * devicePixels / (millimetres * 100LL));
}

// GDI takes a metafile's bounds from the cells of the text drawn, whose
// blank descent may reach past the frame's bottom; the ink lies within the
// frame, so the bounds are cut to it. Takes `metafile`; returns the one to
// use (the same when it could not be remade).
HENHMETAFILE BoundedByFrame(HENHMETAFILE metafile) {
  const UINT size = ::GetEnhMetaFileBits(metafile, 0, nullptr);
  std::vector<BYTE> bits(size);
  if (size < sizeof(ENHMETAHEADER) || ::GetEnhMetaFileBits(metafile, size, bits.data()) != size)
    return metafile;
  auto* header = reinterpret_cast<ENHMETAHEADER*>(bits.data());
  const SIZEL device = header->szlDevice, millimetres = header->szlMillimeters;
  if (millimetres.cx <= 0 || millimetres.cy <= 0) return metafile;
  const RECTL& frame = header->rclFrame;
  RECTL& bounds = header->rclBounds;
  bounds.left = std::max(bounds.left, FramePixels(frame.left, device.cx, millimetres.cx));
  bounds.top = std::max(bounds.top, FramePixels(frame.top, device.cy, millimetres.cy));
  bounds.right = std::min(bounds.right, FramePixels(frame.right, device.cx, millimetres.cx));
  bounds.bottom = std::min(bounds.bottom, FramePixels(frame.bottom, device.cy, millimetres.cy));
  HENHMETAFILE bounded = ::SetEnhMetaFileBits(size, bits.data());
  if (!bounded) return metafile;
  ::DeleteEnhMetaFile(metafile);
  return bounded;
}

}  // namespace

// --------------------------------------------------------------- pictures

CSize QVM400Doc::PicturePixels(const ExtentRecord& extent) {
  CWindowDC screen(nullptr);
  CSize pixels(extent.width, extent.height);
  screen.HIMETRICtoDP(&pixels);
  return pixels;
}

// A huge equation would otherwise take a bitmap of gigabytes, and the GIF
// export could not read it back anyway.
bool QVM400Doc::BitmapFits(const ExtentRecord& extent) {
  const CSize pixels = PicturePixels(extent);
  CWindowDC screen(nullptr);
  const int bits = std::max(1, screen.GetDeviceCaps(BITSPIXEL) * screen.GetDeviceCaps(PLANES));
  const uint64_t rowBytes = (static_cast<uint64_t>(std::max<LONG>(pixels.cx, 1)) * bits + 31) / 32 * 4;
  return rowBytes * static_cast<uint64_t>(std::max<LONG>(pixels.cy, 1)) <= kMaxPixelBytes;
}

void QVM400Doc::SayBitmapTooLarge(const ExtentRecord& extent, UINT messageId) {
  const CSize pixels = PicturePixels(extent);
  constexpr int kMegabyte = 1024 * 1024;
  AfxMessageBox(AfxFormatResource(messageId, static_cast<int>(pixels.cx),
                                  static_cast<int>(pixels.cy),
                                  static_cast<int>(kMaxPixelBytes / kMegabyte)),
                MB_OK | MB_ICONEXCLAMATION);
}

// The equation's top-left corner at the bitmap's top-left corner, drawn
// downwards in 0.01 mm on a white background.
std::unique_ptr<CBitmap> QVM400Doc::MakeBitmapPicture(const ExtentRecord& extent) {
  if (!BitmapFits(extent)) return nullptr;
  const CSize pixels = PicturePixels(extent);
  CBitmapDC dc(pixels.cx, pixels.cy, nullptr, RGB(255, 255, 255));
  if (!dc.IsReady()) return nullptr;
  dc.SetMapMode(MM_HIMETRIC);
  dc.SetTextAlign(0);
  dc.SetWindowOrg(0, 0);
  DrawEquation(&dc, 0, 0);
  return dc.DetachBitmap();
}

// Logical units of 0.01 mm with y upwards (coarser for a picture beyond
// 16-bit coordinates); the block is sizeof(METAFILEPICT) (24 bytes on
// 64-bit Windows) and declares the extent in 0.01 mm.
HGLOBAL QVM400Doc::MakeMetafilePicture(const ExtentRecord& extent) {
  HMETAFILE metafile = RecordWindowsMetafile(CSize(extent.width, extent.height),
                                             [this](CDC& dc) { DrawEquation(&dc, 0, 0); });
  if (!metafile) return nullptr;
  HGLOBAL block = ::GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, sizeof(METAFILEPICT));
  auto* picture = block ? static_cast<METAFILEPICT*>(::GlobalLock(block)) : nullptr;
  if (!picture) {
    if (block) ::GlobalFree(block);
    ::DeleteMetaFile(metafile);
    return nullptr;
  }
  picture->mm = MM_ANISOTROPIC;
  picture->xExt = extent.width;
  picture->yExt = extent.height;
  picture->hMF = metafile;
  ::GlobalUnlock(block);
  return block;
}

// -------------------------------------------------------------- clipboard

void QVM400Doc::OnCopyAsMetafile() {
  const ExtentRecord extent = MeasureOwnExtent();
  ClipboardWriter clipboard;
  if (!clipboard.IsReady()) return;
  if (PutMetafilePicture(clipboard, MakeMetafilePicture(extent)) &&
      PutEnhancedPicture(clipboard, MakeEnhancedPicture(extent)))
    GetQVMApp()->RefocusEdit = 1;
}

void QVM400Doc::OnCopyAsBitmap() {
  const ExtentRecord extent = MeasureOwnExtent();
  if (!BitmapFits(extent)) {
    SayBitmapTooLarge(extent, IDS_BITMAP_TOO_LARGE);
    return;
  }
  std::unique_ptr<CBitmap> bitmap = MakeBitmapPicture(extent);
  ClipboardWriter clipboard;
  if (!clipboard.IsReady()) return;
  if (PutBitmap(clipboard, std::move(bitmap))) GetQVMApp()->RefocusEdit = 1;
}

// Both pictures between one opening and closing of the clipboard; an
// equation too large for a bitmap goes as its metafile alone.
void QVM400Doc::CopyPicture() {
  const ExtentRecord extent = MeasureOwnExtent();
  if (!BitmapFits(extent)) {
    CopyMetafileOnly(extent);
    return;
  }
  std::unique_ptr<CBitmap> bitmap = MakeBitmapPicture(extent);
  ClipboardWriter clipboard;
  if (!clipboard.IsReady() || !PutBitmap(clipboard, std::move(bitmap))) return;
  if (PutMetafilePicture(clipboard, MakeMetafilePicture(extent)) &&
      PutEnhancedPicture(clipboard, MakeEnhancedPicture(extent)))
    GetQVMApp()->RefocusEdit = 1;
}

void QVM400Doc::CopyMetafileOnly(const ExtentRecord& extent) {
  {
    ClipboardWriter clipboard;
    if (!clipboard.IsReady() || !PutMetafilePicture(clipboard, MakeMetafilePicture(extent)) ||
        !PutEnhancedPicture(clipboard, MakeEnhancedPicture(extent)))
      return;
  }
  SayBitmapTooLarge(extent, IDS_BITMAP_TOO_LARGE_COPIED);
  GetQVMApp()->RefocusEdit = 1;
}

// ---------------------------------------------------------------- exports

BOOL QVM400Doc::ExportEmf(const CString& path) { return ExportEmf(path, MeasureOwnExtent()); }
BOOL QVM400Doc::ExportBmp(const CString& path) { return ExportBmp(path, MeasureOwnExtent()); }
BOOL QVM400Doc::ExportGif(const CString& path) { return ExportGif(path, MeasureOwnExtent()); }

// The frame rectangle is the extent in 0.01 mm; the screen measures.
HENHMETAFILE QVM400Doc::MakeEnhancedPicture(const ExtentRecord& extent) {
  CMetaFileDC dc;
  const RECT frame{0, 0, extent.width, extent.height};
  if (!dc.CreateEnhanced(nullptr, nullptr, &frame, nullptr)) return nullptr;
  dc.SetMapMode(MM_HIMETRIC);
  dc.SetTextAlign(0);
  dc.SetWindowOrg(0, 0);
  DrawEquation(&dc, 0, 0);
  HENHMETAFILE metafile = dc.CloseEnhanced();
  return metafile ? BoundedByFrame(metafile) : nullptr;
}

BOOL QVM400Doc::ExportEmf(const CString& path, const ExtentRecord& extent) {
  return WriteReplacing(path, [&](const char* file) {
    HENHMETAFILE metafile = MakeEnhancedPicture(extent);
    if (!metafile) return false;
    HENHMETAFILE written = ::CopyEnhMetaFileA(metafile, file);
    ::DeleteEnhMetaFile(metafile);
    if (!written) return false;
    ::DeleteEnhMetaFile(written);
    return true;
  });
}

BOOL QVM400Doc::ExportBmp(const CString& path, const ExtentRecord& extent) {
  const std::unique_ptr<CBitmap> bitmap = MakeBitmapPicture(extent);
  if (!bitmap) return FALSE;
  return WriteReplacing(path, [&](const char* file) {
    return SaveBitmapAsBmp(static_cast<HBITMAP>(bitmap->m_hObject), file);
  });
}

// The bitmap goes through a BMP file of our own in the temporary folder,
// which is read back, reduced to 8 bits with the standard palette and
// written as GIF; every step is checked, so a failed one can never hand on
// a picture left from an earlier export.
BOOL QVM400Doc::ExportGif(const CString& path, const ExtentRecord& extent) {
  const std::unique_ptr<CBitmap> bitmap = MakeBitmapPicture(extent);
  if (!bitmap) return FALSE;
  return WriteReplacing(path, [&](const char* file) {
    TemporaryFile bmp(nullptr);
    if (!bmp.IsMade()) return ExportFailed(TemporaryFolder());
    if (!SaveBitmapAsBmp(static_cast<HBITMAP>(bitmap->m_hObject), bmp.Path()))
      return ExportFailed(bmp.Path());
    RasterImage image(bmp.Path(), kFormatBmp);
    return image.IsValid() && image.ReduceBitDepth(8, false, nullptr, 0) &&
           image.SaveFile(file, kFormatGif);
  });
}

// ---------------------------------------------------------------- Save As

void QVM400Doc::OnFileSaveAs() {
  CString filter;
  filter.LoadString(IDS_SAVE_AS_FILTER);
  // We ask before replacing a file ourselves, for every kind of file.
  CFileDialog dialog(FALSE, "qvm", GetTitle(), OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, filter);
  if (dialog.DoModal() != IDOK) return;
  SaveAs(dialog.GetPathName(), dialog.GetFileExt());
}

BOOL QVM400Doc::SaveAs(const CString& path, const CString& extension) {
  constexpr UINT kWarning = MB_OK | MB_ICONEXCLAMATION;
  const SaveKind kind = SaveKindOf(extension);
  if (kind == SaveKind::Unknown) {
    ShowPathMessage(IDS_SAVE_UNKNOWN_TYPE, path, IDS_FILE_SAVE_ERROR_CAPTION, kWarning);
    return FALSE;
  }
  if (kind == SaveKind::Gif || kind == SaveKind::Bmp) {
    const ExtentRecord extent = MeasureOwnExtent();
    if (!BitmapFits(extent)) {
      SayBitmapTooLarge(extent, IDS_BITMAP_TOO_LARGE);
      return FALSE;
    }
  }
  if (::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES &&
      ShowPathMessage(IDS_REPLACE_EXISTING_FILE, path, 0, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
    return FALSE;
  BOOL saved = FALSE;
  t_exportFailure = ExportFailure{};
  switch (kind) {
    case SaveKind::Document:
      return DoSave(path, TRUE);  // reports its own failures
    case SaveKind::Gif:
      saved = ExportGif(path);
      break;
    case SaveKind::Bmp:
      saved = ExportBmp(path);
      break;
    case SaveKind::Emf:
      saved = ExportEmf(path);
      break;
    case SaveKind::Unknown:
      break;
  }
  if (!saved) ShowTextMessage(ExportFailureText(path), IDS_FILE_SAVE_ERROR_CAPTION, kWarning);
  return saved;
}
