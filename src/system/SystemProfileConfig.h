#pragma once
// The registered profiles of the colour system, as "ColorSys.ccs" keeps them: three lists
// (input devices, displays, output devices) of fixed 352-byte records.
//
// "ColorSys.ccs" (little-endian, no header, no padding): input count (u32), that many
// records, display count (u32), records, output count (u32), records.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"
#include "platform/MemoryBlock.h"

namespace colour_system {

// Device kinds, the lists of the configuration.
inline constexpr int kInputKind = 1;
inline constexpr int kDisplayKind = 2;
inline constexpr int kOutputKind = 3;

// Result codes.
inline constexpr int kOk = 0;
inline constexpr int kNoMemory = -100;      // no memory, or the file cannot be opened
inline constexpr int kBadKind = -120;       // device kind not 1, 2 or 3
inline constexpr int kNoEntry = -121;       // no entry at that position or with that path
inline constexpr int kBadPlacement = -122;  // placement mode not 1, 2 or 3
inline constexpr int kNotRemoved = -123;    // an existing entry could not be removed

// Placement modes of AddEntry.
inline constexpr int kPlaceAtHead = 1;
inline constexpr int kPlaceAtEnd = 2;
inline constexpr int kPlaceByName = 3;  // the lists stay in descending order of file name

// Messages.

inline constexpr std::size_t kEntryPathSize = 256;
inline constexpr std::size_t kEntryDescriptionSize = 64;
inline constexpr std::size_t kEntryDateSize = 32;

// One registered profile, byte for byte as the file stores it. A field read from a file
// need not hold a terminator; the accessors stop at the field's end.
struct ProfileEntry {
  char path[kEntryPathSize];
  char description[kEntryDescriptionSize];
  char date[kEntryDateSize];

  std::string_view Path() const;
  std::string_view Description() const;
  std::string_view Date() const;
};
static_assert(sizeof(ProfileEntry) == 352);

// A record of these texts, zero-filled: the description is cut to 63 characters and the
// date to 31; nothing when the path does not fit its 256-byte field.
std::optional<ProfileEntry> MakeProfileEntry(std::string_view path, std::string_view description,
                                             std::string_view date);

// The file name part of a path: after its last separator ("\" or "/"), or the whole path.
std::string_view FileNamePart(std::string_view path);

// Whether the file can be read and has "acsp" at offset 36.
bool IsProfileFile(std::string_view path);

// The lock file beside a configuration file, "ColorSys.lck": every change of the file is made
// while holding it.
std::string ConfigLockPath(std::string_view configPath);

class SystemProfileConfig {
 public:
  // An allocated entry with the link to the next one in its list.
  struct Link {
    platform::MemoryBlock block;
    ProfileEntry* entry = nullptr;  // the locked block (nothing moves)
    std::unique_ptr<Link> next;
  };
  using OwnedEntry = std::unique_ptr<Link>;

  explicit SystemProfileConfig(std::string path);
  SystemProfileConfig(const SystemProfileConfig&) = delete;
  SystemProfileConfig& operator=(const SystemProfileConfig&) = delete;
  // Frees the entries without asking anything; Close and Release ask about changes.
  virtual ~SystemProfileConfig();

  const std::string& ConfigPath() const { return path_; }

  // Replaces the lists by the file's (a missing file is created empty); kOk or kNoMemory.
  // Reading stops at the end of the file, whatever the counts say; a record cut short by
  // it is kept partly filled. Without memory the entries read so far stay. A relative path
  // in the file names a profile inside the configuration's folder; in memory it is full.
  int Load();
  // Writes the three lists from offset 0 of the existing file without truncating it: the
  // bytes beyond them stay. The file is replaced whole, so a failure leaves it as it was.
  // A profile inside the configuration's folder is written by its path relative to it.
  // Saving holds the folder's lock and reads the file again: when another program changed it
  // since Load, what this object changed since then (entries removed, added or replaced,
  // by path) is applied to the file as it now stands, each new entry after the one it
  // follows here, and the lists become the result. kOk, or kNoMemory when the lock cannot be
  // taken or the file cannot be read or written.
  int Save();
  // Asks 2174 about unsaved changes (saving on Yes), then frees every entry.
  void Release();
  // Asks 2164 about unsaved changes (saving on Yes), then Release.
  void Close();

  // 0 for another kind.
  int Count(int kind) const;
  // nullptr when the position is not in the list.
  const ProfileEntry* GetEntry(int kind, int position) const;
  // Empty when the position is not in the list.
  std::string GetName(int kind, int position) const;
  std::string GetPath(int kind, int position) const;
  std::string GetDescription(int kind, int position) const;
  std::string GetDate(int kind, int position) const;

  // Position of the first entry with exactly this path, kNoEntry, or kBadKind.
  int FindByPath(int kind, std::string_view path) const;
  // Position of the first entry whose file name is not greater than the path's (byte-wise),
  // or the count.
  int FindPlace(int kind, std::string_view path) const;

  // Adds a copy of the record to the kind's list by the placement mode; `position` is where
  // it went (-1 when nothing was added), `replaced` whether an entry of the same path was
  // replaced (after question 2172; No keeps the old entry and gives kOk).
  int AddEntry(const ProfileEntry& record, int& position, bool& replaced, int kind, int mode);
  // A new entry holding a copy of the record; nullptr when memory is short.
  static OwnedEntry NewEntry(const ProfileEntry& record);
  // Links the entry in before the entry at the position (at the count: after the last).
  int InsertAt(OwnedEntry entry, int kind, int position);
  // Unlinks and frees the entry at the position and sets the modified flag; a position
  // outside the list changes nothing.
  int RemoveAt(int kind, int position);

  void SetModified(bool modified) { modified_ = modified; }
  bool IsModified() const { return modified_; }

  // Removes, with message 2175, every entry whose path is empty, whose file cannot be
  // read, or whose bytes at offset 36 are not "acsp".
  void Check();

  // Fills an empty configuration file (all three counts 0) with the three default profiles
  // of the host's colour folder; 1, or 0 when a default profile is not usable or the file
  // cannot be written (it is then as it was). A file whose counts are not all 0 is left
  // unchanged. The file is replaced whole and `file` opened again, for reading and writing.
  static int InitDefaults(platform::File& file, std::string_view hostFolder);

 private:
  struct List {
    std::int32_t count = 0;
    OwnedEntry head;
  };

  List* ListOf(int kind);
  const List* ListOf(int kind) const;
  const ProfileEntry* EntryAt(const List& list, int position) const;
  void FreeLists();

  using Records = std::array<std::vector<ProfileEntry>, 3>;

  // The file's bytes, read whole; nothing when it cannot be read.
  std::optional<std::string> ReadBytes() const;
  // The records the file's bytes hold, as Load reads them.
  Records Parse(const std::string& bytes) const;
  Records Current() const;
  // The lists as the file keeps them.
  std::string Serialized() const;
  // The lists anew from the records; false when memory is short (the lists are then as they were).
  bool Replace(const Records& records);

  List lists_[3];
  bool modified_ = false;
  std::string path_;
  // The file's bytes when it was read, to tell at Save whether another program changed it.
  std::optional<std::string> loaded_;
};

}  // namespace colour_system
