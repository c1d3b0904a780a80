// CIniFile and QVIniFile.
#include "options/IniFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "framework/File.h"
#include "framework/MessageBox.h"
#include "framework/ReplacingFile.h"
#include "options/OptionText.h"
#include "resources/resource.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// These texts are stored in m_lastError. They are set on failure and are not cleared on success.
constexpr const char* kNoSection = "Unable to locate specified key.";
constexpr const char* kNoValue = "Unable to locate specified value.";
constexpr const char* kCannotOpen = "Unable to open ini file.";

// missing lets LoadFromDisk treat an absent file as a first run, while failed marks the path
// unreadable so that it will not be saved over.
enum class FileRead { read, missing, failed };

// Reads a whole file. Only a file or folder that is not there counts as
// missing; every other failure (a sharing violation, a folder in the file's
// place, a read error) is a failure.
FileRead ReadWholeFile(const char* path, std::vector<char>& bytes) {
  CFile file;
  CFileException error;
  // shareDenyNone lets the file be read while another program has it open.
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone, &error)) {
    // badPath counts as missing because the store's folder itself may not exist yet.
    const bool missing = error.m_cause == CFileException::fileNotFound ||
                         error.m_cause == CFileException::badPath;
    return missing ? FileRead::missing : FileRead::failed;
  }
  try {
    char chunk[65536];
    // The file is read in 64 KiB chunks until Read returns 0. A Read that throws yields failed,
    // and LoadFromDisk then merges nothing.
    for (UINT n; (n = file.Read(chunk, sizeof chunk)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
  } catch (const CFileException&) {
    return FileRead::failed;
  }
  return FileRead::read;
}

bool CreateOneFolder(const char* path) {
#ifdef _WIN32
  // Another thread or program may have made it meanwhile: that is success.
  return CreateDirectoryA(path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
#else
  // EEXIST is success, like ERROR_ALREADY_EXISTS on Windows. Only one level is made, so a missing
  // parent fails.
  return ::mkdir(path, 0755) == 0 || errno == EEXIST;
#endif
}

// This is true only for the NT platform at 3.51 or later: 3.50 gives false and 4.0 gives true.
// Builds that are not for Windows always get true.
bool IsNtAtLeast351() {
#ifdef _WIN32
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info) || info.dwPlatformId != VER_PLATFORM_WIN32_NT) return false;
  return info.dwMajorVersion > 3 || (info.dwMajorVersion == 3 && info.dwMinorVersion >= 51);
#else
  return true;
#endif
}

// The text before the last backslash, or empty.
CString BeforeLastBackslash(const CString& path) {
  // "C:\\app\\bin\\p.exe" gives "C:\\app\\bin". A path without a backslash gives empty, and so
  // does "\\x", because Left(0) is empty.
  const int at = path.ReverseFind('\\');
  return at < 0 ? CString() : path.Left(at);
}

}  // namespace

// ---- CIniFile ----

int CIniFile::FindSection(const char* section) const {
  // The map gives a slot in both sections_ and sectionNames_, which AddSection grows together. The
  // result is -1 when the name is absent.
  const auto found = sectionIndex_.find(section);
  return found == sectionIndex_.end() ? -1 : found->second;
}

int CIniFile::FindEntry(int sectionIndex, const char* name) const {
  // The range check also covers the -1 that FindSection returns for an unknown section.
  if (sectionIndex < 0 || sectionIndex >= sections_.GetSize()) return -1;
  const auto& index = sections_[sectionIndex].indexOf;
  const auto found = index.find(name);
  return found == index.end() ? -1 : found->second;
}

// A missing section or name returns an empty string, the same as a stored empty value. Only
// m_lastError tells them apart, and it is not reset on success.
CString CIniFile::ReadValue(const char* section, const char* name) {
  const int s = FindSection(section);
  if (s < 0) {
    m_lastError = kNoSection;
    return CString();
  }
  const int e = FindEntry(s, name);
  if (e < 0) {
    m_lastError = kNoValue;
    return CString();
  }
  return sections_[s].values[e];
}

int CIniFile::ReadInt(const char* section, const char* name) {
  const CString text = ReadValue(section, name);
  // An empty or missing value gives -1, so it cannot be told from a stored -1.
  if (text.IsEmpty()) return -1;
  // Not atoi: an overlong number saturates instead of being undefined.
  return ParseInt32Saturating(text);
}

// With create false, only an existing entry in an existing section is changed. With create true, a
// missing section or entry is appended, so ToText writes it last.
bool CIniFile::WriteValue(const char* section, const char* name, const char* value, bool create) {
  int s = FindSection(section);
  if (s < 0) {
    if (!create) return false;
    s = AddSection(section);
  }
  key& entries = sections_[s];
  const int e = FindEntry(s, name);
  if (e >= 0) {
    entries.values[e] = value;
    return true;
  }
  if (!create) return false;
  // names.Add returns the new position, which the map records. values.Add then appends at that
  // same position, so names and values stay parallel.
  entries.indexOf.emplace(name, entries.names.Add(name));
  entries.values.Add(value);
  return true;
}

int CIniFile::AddSection(const char* section) {
  sectionNames_.Add(section);
  // sections_ and sectionNames_ grow together, so this index is also the position of the section's
  // name.
  const int index = sections_.Add(key());
  sectionIndex_.emplace(section, index);
  return index;
}

bool CIniFile::WriteInt(const char* section, const char* name, int value, bool create) {
  CString text;
  // For example, -12 is written as "-12", which ReadInt parses back.
  text.Format("%d", value);
  return WriteValue(section, name, text, create);
}

CString CIniFile::ToText() const {
  CString text;
  for (int s = 0; s < sections_.GetSize(); ++s) {
    const key& entries = sections_[s];
    // A section with no entries, such as one made only from a bare header in MergeText, is left
    // out of the text.
    if (entries.names.IsEmpty()) continue;
    text += "[" + sectionNames_[s] + "]\r\n";
    for (int e = 0; e < entries.names.GetSize(); ++e)
      text += entries.names[e] + "=" + entries.values[e] + "\r\n";
    text += "\r\n";
  }
  return text;
}

void CIniFile::MergeText(const char* text, size_t length) {
  CString section;
  // Editors that save as UTF-8 put a byte-order mark before the first line;
  // left there, it would hide that line's section header.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // The mark is skipped only at the very start of the text.
  size_t start = std::string_view(text, length).starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  while (start < length) {
    const char* lineFeed = static_cast<const char*>(std::memchr(text + start, '\n', length - start));
    const size_t end = lineFeed ? static_cast<size_t>(lineFeed - text) : length;
    size_t lineLength = end - start;
    // Lines end at LF, and a CR before it is dropped, so CRLF and bare LF both work. A last line
    // without LF runs to length.
    if (lineLength > 0 && text[start + lineLength - 1] == '\r') --lineLength;
    const CString line(std::string_view(text + start, lineLength));
    // After the last line, start becomes length+1 or more, which ends the loop.
    start = end + 1;

    if (line.IsEmpty()) continue;
    if (line[0] == '[' && line[line.GetLength() - 1] == ']') {
      // The name is the text up to the first ']': "[Options]" gives "Options", and "[a]b]" gives
      // "a". Lines before any header go into the section with an empty name.
      section = line.Mid(1, line.Find(']', 1) - 1);
      // A repeated header reuses its section, so the entries of both copies end up together.
      if (FindSection(section) < 0) AddSection(section);
      continue;
    }
    const int equals = line.Find('=');
    if (equals < 0) continue;  // not something this store ever writes
    // The line is split at its first '=': "a=b=c" gives name a and value "b=c". A later line with
    // the same name overwrites the earlier one, and existing contents are never cleared.
    WriteValue(section, line.Left(equals), line.Mid(equals + 1), true);
  }
}

bool CIniFile::LoadFromDisk() {
  std::vector<char> bytes;
  // A missing file returns false without setting an error or marking the path unreadable, so a
  // later save may create it.
  switch (ReadWholeFile(path_, bytes)) {
    case FileRead::missing:
      return false;
    case FileRead::failed:
      m_lastError = kCannotOpen;
      unreadablePath_ = path_;
      return false;
    case FileRead::read:
      break;
  }
  MergeText(bytes.data(), bytes.size());
  return true;
}

// Writes the text through a temporary file that replaces the file only
// once it is complete and on the disk.
bool CIniFile::WriteFileText(const CString& text, CFileException& failure) {
  if (path_.IsEmpty()) {
    // An empty path is reported as badPath with OS error -1, so the caller still has a cause to
    // show.
    failure = CFileException(CFileException::badPath, -1, path_);
    return false;
  }
  CReplacingFile file(path_);
  if (!file.Begin(&failure)) return false;
  try {
    file.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
    // If Write throws, Commit is never reached.
    file.Commit();
  } catch (const CFileException& e) {
    failure = e;
    return false;
  }
  return true;
}

namespace {

constexpr const char* kNeedsAdministrator =
    "Administrator privileges are probably needed to save this file.  Please contact your IT staff.";

// What stopped a write, in the user's words; the string table may lack the
// texts (a program built without our resources), then the general one.
CString WriteFailureReason(const CFileException& failure) {
  UINT id = 0;
  if (failure.m_cause == CFileException::diskFull) id = IDS_WRITE_DISK_FULL;
  // Only access-denied with this one OS error counts as read-only. Any other access denial falls
  // through to the general text.
  if (failure.m_cause == CFileException::accessDenied && failure.m_lOsError == kReadOnlyFileError)
    id = IDS_WRITE_READ_ONLY;
  if (failure.m_cause == CFileException::sharingViolation ||
      failure.m_cause == CFileException::lockViolation)
    id = IDS_WRITE_IN_USE;
  CString reason;
  // An id of 0, or a string that fails to load, falls back to kNeedsAdministrator.
  if (!id || !reason.LoadString(id)) reason = kNeedsAdministrator;
  return reason;
}

}  // namespace

void CIniFile::ReportWriteFailure(const CFileException& failure, WriteReport report) {
  Report("Unable to write file " + path_ + ".\r\n\r\n" + WriteFailureReason(failure), report);
}

void CIniFile::Report(const CString& message, WriteReport report) {
  // m_lastError is updated even when the message box is suppressed.
  m_lastError = message;
  // The program's own saves repeat (at every focus change, say): one box per
  // store is enough for them. A save the user asked for is always answered.
  if (report == WriteReport::firstFailure && writeFailureReported_) return;
  // The flag is set in every mode, so once an explicit save has shown a box, later firstFailure
  // saves stay silent.
  writeFailureReported_ = true;
  ShowMessageBox(nullptr, message, "File Save Error", MB_OK);
}

bool CIniFile::SaveToDisk(WriteReport report) {
  // Writing what little was read would lose the rest of the file.
  if (IsUnreadable()) {
    Report("Unable to read file " + path_ +
               ".\r\n\r\nSettings changed while the program runs will not be saved to it.",
           report);
    return false;
  }
  CFileException failure;
  // The whole file is rebuilt from memory. On failure, failure carries the cause to the report.
  if (WriteFileText(ToText(), failure)) return true;
  ReportWriteFailure(failure, report);
  return false;
}

// ---- QVIniFile ----

bool QVIniFile::Save(WriteReport report) {
  // If either name is empty, the method returns true without touching the disk.
  if (FolderName.IsEmpty() || FileName.IsEmpty()) return true;  // nothing asked of the disk
  // An unknown Location gives an empty path, and then the path assigned earlier is kept.
  const CString path = ResolvePath(Location, true);
  if (!path.IsEmpty()) AssignPath(path);
  return SaveToDisk(report);
}

bool QVIniFile::Load() {
  const CString path = ResolvePath(Location, true);
  if (!path.IsEmpty()) AssignPath(path);
  return LoadFromDisk();
}

CString QVIniFile::ResolvePath(int location, bool withFile) const {
  CString path;
  switch (location) {
    case UserAppData: path = UserAppDataPath(FolderName, FileName); break;
    case ProgramFolder: path = ProgramFolderPath(FileName); break;
    case WindowsFolder: path = WindowsFolderPath(FileName); break;
    case CommonAppData: path = CommonAppDataPath(FolderName, FileName); break;
    case ProgramParentFolder: path = ProgramParentPath(FileName); break;
    case LanguageFolder: path = LanguageFolderPath(FileName); break;
    default: return CString();
  }
  // With withFile false, the result is the folder: everything before the last backslash.
  return withFile ? path : BeforeLastBackslash(path);
}

CString QVIniFile::UserAppDataPath(const char* folder, const char* file) const {
  // AppDataFolder returns a path ending in a backslash, or empty. When it is empty, the result is
  // only the file name with ".ini".
  return AppDataFolder(folder, false) + file + ".ini";
}

CString QVIniFile::CommonAppDataPath(const char* folder, const char* file) const {
  return AppDataFolder(folder, true) + file + ".ini";
}

CString QVIniFile::ProgramFolderPath(const char* file) const {
  return BeforeLastBackslash(ProgramPath()) + "\\" + file + ".ini";
}

CString QVIniFile::ProgramParentPath(const char* file) const {
  // This goes two levels up: "C:\\a\\bin\\p.exe" with file "x" gives "C:\\a\\x.ini".
  return BeforeLastBackslash(BeforeLastBackslash(ProgramPath())) + "\\" + file + ".ini";
}

CString QVIniFile::LanguageFolderPath(const char* file) const {
  return BeforeLastBackslash(ProgramPath()) + "\\lang\\" + file + ".ini";
}

CString QVIniFile::WindowsFolderPath(const char* file) const {
  return ExpandEnvironment("%WINDIR%\\") + file + ".ini";
}

CString QVIniFile::AppDataFolder(const char* folderName, bool allUsers) {
  // A platform before NT 3.51 gets no application-data folder.
  if (!IsNtAtLeast351()) return CString();
  // For one user, %APPDATA% is tried and then %USERPROFILE%\\Application Data; for all users, only
  // one base is tried. The folder is made in the first base that exists.
  CString base = allUsers ? "%ALLUSERSPROFILE%\\Application Data\\" : "%APPDATA%\\";
  if (EnsureFolder(base, folderName)) return base;
  if (allUsers) return CString();
  base = "%USERPROFILE%\\Application Data\\";
  return EnsureFolder(base, folderName) ? base : CString();
}

bool QVIniFile::EnsureFolder(CString& basePath, const char* folderName) {
  // basePath is replaced in place, first by its expanded form and then by the extended one. The
  // caller therefore holds the changed text even when this returns false.
  basePath = ExpandEnvironment(basePath);
  if (!DirectoryExists(basePath)) return false;
  basePath += folderName;
  basePath += "\\";
  // Only the last folder is created; the base must already exist.
  return DirectoryExists(basePath) || CreateOneFolder(basePath);
}

bool QVIniFile::DirectoryExists(const char* path) {
  // A null or empty path is never a directory.
  if (!path || !*path) return false;
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
#else
  struct stat info;
  return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
#endif
}

CString ExpandEnvironment(const char* text) {
#ifdef _WIN32
  // Ask for the size first: no fixed buffer cuts a long path short.
  const DWORD needed = ExpandEnvironmentStringsA(text, nullptr, 0);
  // Passing a null buffer returns the size needed, including the terminator. A result of 0 means
  // failure, and then the text is returned unexpanded.
  if (needed == 0) return CString(text);
  CString result;
  const DWORD written = ExpandEnvironmentStringsA(text, result.GetBuffer(static_cast<int>(needed)), needed);
  // A written count within needed keeps the text up to its terminator; any other count leaves the
  // result empty.
  result.ReleaseBuffer(written > 0 && written <= needed ? -1 : 0);
  return result;
#else
  // %NAME% is replaced by the variable; an unknown name stays as written.
  CString result;
  const char* p = text;
  while (*p) {
    // A '%' with no closing '%' is copied as text. With HOME=/h, "%HOME%/x" gives "/h/x". For an
    // unknown name only the first '%' is copied, and scanning resumes right after it, so its
    // closing '%' may open a new pair.
    const char* close = (*p == '%') ? std::strchr(p + 1, '%') : nullptr;
    if (close) {
      const std::string name(p + 1, close);
      if (const char* value = std::getenv(name.c_str())) {
        result += value;
        p = close + 1;
        continue;
      }
    }
    result += *p++;
  }
  return result;
#endif
}

CString ProgramPath() {
#ifdef _WIN32
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return CString();
    // A count equal to the buffer size means the name was cut short, so the buffer is doubled
    // (260, 520, …) and the call repeated.
    if (n < buffer.size()) return CString(buffer.data(), static_cast<int>(n));
    buffer.resize(buffer.size() * 2);
  }
#else
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink does not add a terminator, so the string is built from the returned length n.
  return n > 0 ? CString(buffer, static_cast<int>(n)) : CString();
#endif
}
