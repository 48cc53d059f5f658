#include "system/SystemProfileConfig.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/FileLock.h"
#include "platform/FrontEnd.h"
#include "platform/Path.h"
#include "platform/ReplacingFile.h"
#include "resources/StringTable.h"
#include "system/ProfileSummary.h"

namespace colour_system {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
  return std::string_view(field, ::strnlen(field, N));
}

// Copies at most N - 1 characters and zero-fills the rest.
template <std::size_t N>
void SetField(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

std::uint32_t LoadLittleU32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

void AppendLittleU32(std::string& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(value >> shift);
}

// The folder of the configuration file: the paths inside it are kept relative to it.
std::string FolderOf(std::string_view configPath) {
  const std::size_t separator = configPath.find_last_of("\\/");
  if (separator == std::string_view::npos) return ".";
  return separator == 0 ? std::string("/") : std::string(configPath.substr(0, separator));
}

// The record as the file keeps it: a profile inside the configuration's folder by its path
// relative to that folder, so that the folder can move with its profiles.
void AppendRecord(std::string& bytes, ProfileEntry record, std::string_view folder) {
  SetField(record.path, platform::PathInFolder(record.Path(), folder));
  bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
}

// Writes `content` over the start of the file at `path`, the bytes beyond it kept as they
// were, as a whole new file renamed over the old one: a failure or a kill leaves the old file
// whole. False when the file cannot be read, or the new one cannot be written.
bool WriteOverStart(const std::string& path, std::string content) {
  try {
    platform::File old;
    if (!old.Open(path, platform::File::Mode::kRead)) return false;
    std::string previous(old.Length(), '\0');
    previous.resize(old.Read(previous.data(), previous.size()));
    if (previous.size() > content.size()) content.append(previous, content.size());
    platform::ReplacingFile file;
    if (!file.Open(path)) return false;
    file.Write(content.data(), content.size());
    file.Commit();
    return true;
  } catch (const platform::FileException&) {
    return false;
  }
}

// A count of the file; bytes beyond the end of the file count as 0.
std::uint32_t ReadCount(platform::File& file) {
  std::uint8_t bytes[4] = {};
  file.Read(bytes, sizeof bytes);
  return LoadLittleU32(bytes);
}

// The default input, display and output profiles of the colour folder, in file order.
constexpr const char* kDefaultProfiles[] = {"Hpsjtw.icm", "Gendisp7.icm", "Jpnl34m7.icm"};

}  // namespace

bool IsProfileFile(std::string_view path) {
  if (path.empty()) return false;
  platform::File file;
  if (!file.Open(path, platform::File::Mode::kRead)) return false;
  char signature[4] = {};
  file.Seek(36);
  return file.Read(signature, sizeof signature) == sizeof signature &&
         std::memcmp(signature, "acsp", 4) == 0;
}

std::string_view ProfileEntry::Path() const {
  return FieldText(path);
}
std::string_view ProfileEntry::Description() const {
  return FieldText(description);
}
std::string_view ProfileEntry::Date() const {
  return FieldText(date);
}

std::optional<ProfileEntry> MakeProfileEntry(std::string_view path, std::string_view description,
                                             std::string_view date) {
  if (!platform::FitsPathBuffer(path)) return std::nullopt;
  ProfileEntry entry;
  SetField(entry.path, path);
  SetField(entry.description, description);
  SetField(entry.date, date);
  return entry;
}

std::string_view FileNamePart(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

SystemProfileConfig::SystemProfileConfig(std::string path) : path_(std::move(path)) {}

SystemProfileConfig::~SystemProfileConfig() {
  FreeLists();
}

SystemProfileConfig::List* SystemProfileConfig::ListOf(int kind) {
  return kind >= kInputKind && kind <= kOutputKind ? &lists_[kind - 1] : nullptr;
}

const SystemProfileConfig::List* SystemProfileConfig::ListOf(int kind) const {
  return kind >= kInputKind && kind <= kOutputKind ? &lists_[kind - 1] : nullptr;
}

void SystemProfileConfig::FreeLists() {
  for (List& list : lists_) {
    // One link at a time: a long chain must not unwind recursively.
    while (list.head) list.head = std::move(list.head->next);
    list.count = 0;
  }
}

SystemProfileConfig::OwnedEntry SystemProfileConfig::NewEntry(const ProfileEntry& record) {
  platform::MemoryBlock block = platform::MemoryBlock::Allocate(sizeof(ProfileEntry));
  void* data = block ? block.Lock() : nullptr;
  if (data == nullptr) return nullptr;
  auto link = std::make_unique<Link>();
  link->entry = static_cast<ProfileEntry*>(data);
  std::memcpy(link->entry, &record, sizeof record);
  link->block = std::move(block);
  return link;
}

std::optional<std::string> SystemProfileConfig::ReadBytes() const {
  platform::File file;
  if (!file.Open(path_, platform::File::Mode::kRead)) return std::nullopt;
  std::string bytes(file.Length(), '\0');
  bytes.resize(file.Read(bytes.data(), bytes.size()));
  return bytes;
}

SystemProfileConfig::Records SystemProfileConfig::Parse(const std::string& bytes) const {
  const std::string folder = FolderOf(path_);
  Records records;
  std::size_t at = 0;
  // The counts come from the file: entries are read only while the file has bytes for
  // them, so a few bytes cannot claim billions of entries. Past the end every count is 0.
  for (std::vector<ProfileEntry>& list : records) {
    std::uint8_t countBytes[4] = {};
    const std::size_t countSize = std::min<std::size_t>(4, bytes.size() - at);
    std::memcpy(countBytes, bytes.data() + at, countSize);
    at += countSize;
    const std::uint32_t count = LoadLittleU32(countBytes);
    for (std::uint32_t i = 0; i < count && at < bytes.size(); ++i) {
      // A record cut short by the end of the file is kept partly filled.
      ProfileEntry record = {};
      const std::size_t size = std::min(sizeof record, bytes.size() - at);
      std::memcpy(&record, bytes.data() + at, size);
      at += size;
      // A relative path is inside the configuration's folder; in memory every path is full.
      const std::string full = platform::PathFromFolder(record.Path(), folder);
      if (platform::FitsPathBuffer(full)) SetField(record.path, full);
      list.push_back(record);
    }
  }
  return records;
}

SystemProfileConfig::Records SystemProfileConfig::Current() const {
  Records records;
  for (int k = 0; k < 3; ++k) {
    for (const Link* link = lists_[k].head.get(); link != nullptr; link = link->next.get())
      records[k].push_back(*link->entry);
  }
  return records;
}

bool SystemProfileConfig::Replace(const Records& records) {
  List lists[3];
  for (int k = 0; k < 3; ++k) {
    OwnedEntry* tail = &lists[k].head;
    for (const ProfileEntry& record : records[k]) {
      *tail = NewEntry(record);
      if (!*tail) {
        for (List& list : lists) {
          while (list.head) list.head = std::move(list.head->next);
        }
        return false;
      }
      tail = &(*tail)->next;
      ++lists[k].count;
    }
  }
  FreeLists();
  for (int k = 0; k < 3; ++k) lists_[k] = std::move(lists[k]);
  return true;
}

int SystemProfileConfig::Load() {
  FreeLists();
  modified_ = false;
  loaded_.reset();
  const std::optional<std::string> bytes = ReadBytes();
  if (!bytes) {
    // Only a missing file is created; an existing one that cannot be read is a failure.
    const std::string resolved = platform::ResolvePath(path_);
    std::error_code error;
    if (resolved.empty() || std::filesystem::exists(resolved, error)) return kNoMemory;
    platform::File file;
    if (!file.Open(path_, platform::File::Mode::kCreate)) return kNoMemory;
    loaded_ = std::string();
    return kOk;
  }
  loaded_ = *bytes;
  const Records records = Parse(*bytes);
  for (int k = 0; k < 3; ++k) {
    OwnedEntry* tail = &lists_[k].head;
    for (const ProfileEntry& record : records[k]) {
      OwnedEntry entry = NewEntry(record);
      if (!entry) {
        // What was not read is no change of this object's: a save keeps it in the file.
        loaded_ = Serialized();
        return kNoMemory;
      }
      *tail = std::move(entry);
      tail = &(*tail)->next;
      ++lists_[k].count;
    }
  }
  return kOk;
}

namespace {

int Find(const std::vector<ProfileEntry>& list, std::string_view path) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].Path() == path) return static_cast<int>(i);
  }
  return -1;
}

// `theirs` with what `mine` changed since `base`: entries of `base` that `mine` no longer
// holds are removed, entries of `mine` that `base` lacks or held otherwise are put in (for
// the same path, in place of theirs), each after the nearest earlier entry of `mine` that the
// result holds, or at the head.
std::vector<ProfileEntry> Merge(const std::vector<ProfileEntry>& base,
                                const std::vector<ProfileEntry>& mine,
                                std::vector<ProfileEntry> theirs) {
  for (const ProfileEntry& entry : base) {
    if (Find(mine, entry.Path()) >= 0) continue;
    const int at = Find(theirs, entry.Path());
    if (at >= 0) theirs.erase(theirs.begin() + at);
  }
  for (std::size_t i = 0; i < mine.size(); ++i) {
    const ProfileEntry& entry = mine[i];
    const int was = Find(base, entry.Path());
    if (was >= 0 && std::memcmp(&base[static_cast<std::size_t>(was)], &entry, sizeof entry) == 0)
      continue;
    const int at = Find(theirs, entry.Path());
    if (at >= 0) theirs.erase(theirs.begin() + at);
    std::size_t place = 0;
    for (std::size_t j = i; j-- > 0;) {
      const int before = Find(theirs, mine[j].Path());
      if (before >= 0) {
        place = static_cast<std::size_t>(before) + 1;
        break;
      }
    }
    theirs.insert(theirs.begin() + static_cast<std::ptrdiff_t>(place), entry);
  }
  return theirs;
}

}  // namespace

std::string ConfigLockPath(std::string_view configPath) {
  return platform::JoinPath(FolderOf(configPath), "ColorSys.lck");
}

std::string SystemProfileConfig::Serialized() const {
  const std::string folder = FolderOf(path_);
  std::string content;
  for (const List& list : lists_) {
    AppendLittleU32(content, static_cast<std::uint32_t>(list.count));
    for (const Link* link = list.head.get(); link != nullptr; link = link->next.get()) {
      AppendRecord(content, *link->entry, folder);
    }
  }
  return content;
}

int SystemProfileConfig::Save() {
  platform::FileLock lock;
  if (!lock.Acquire(ConfigLockPath(path_))) return kNoMemory;
  if (loaded_) {
    const std::optional<std::string> now = ReadBytes();
    if (!now) return kNoMemory;
    if (*now != *loaded_) {
      const Records base = Parse(*loaded_);
      const Records mine = Current();
      Records theirs = Parse(*now);
      for (int k = 0; k < 3; ++k) theirs[k] = Merge(base[k], mine[k], std::move(theirs[k]));
      if (!Replace(theirs)) return kNoMemory;
    }
  }
  const std::string content = Serialized();
  if (!WriteOverStart(path_, content)) return kNoMemory;
  // What the file now holds is the base of the next Save.
  if (loaded_) loaded_ = ReadBytes().value_or(content);
  modified_ = false;
  return kOk;
}

void SystemProfileConfig::Release() {
  if (modified_ && platform::ShowMessage(resources::kSaveItemsQuestion, Icon::kQuestion,
                                         Buttons::kYesNo) == Answer::kYes) {
    Save();
  }
  FreeLists();
  // The changes are saved or declined; nothing is left to save.
  modified_ = false;
}

void SystemProfileConfig::Close() {
  if (modified_ && platform::ShowMessage(resources::kSaveFilesQuestion, Icon::kQuestion,
                                         Buttons::kYesNo) == Answer::kYes) {
    Save();
  }
  Release();
}

int SystemProfileConfig::Count(int kind) const {
  const List* list = ListOf(kind);
  return list == nullptr ? 0 : list->count;
}

const ProfileEntry* SystemProfileConfig::EntryAt(const List& list, int position) const {
  if (position < 0) return nullptr;
  const Link* link = list.head.get();
  for (int i = 0; link != nullptr && i < position; ++i) link = link->next.get();
  return link == nullptr ? nullptr : link->entry;
}

const ProfileEntry* SystemProfileConfig::GetEntry(int kind, int position) const {
  const List* list = ListOf(kind);
  return list == nullptr ? nullptr : EntryAt(*list, position);
}

std::string SystemProfileConfig::GetName(int kind, int position) const {
  const ProfileEntry* entry = GetEntry(kind, position);
  return entry == nullptr ? std::string() : std::string(FileNamePart(entry->Path()));
}

std::string SystemProfileConfig::GetPath(int kind, int position) const {
  const ProfileEntry* entry = GetEntry(kind, position);
  return entry == nullptr ? std::string() : std::string(entry->Path());
}

std::string SystemProfileConfig::GetDescription(int kind, int position) const {
  const ProfileEntry* entry = GetEntry(kind, position);
  return entry == nullptr ? std::string() : std::string(entry->Description());
}

std::string SystemProfileConfig::GetDate(int kind, int position) const {
  const ProfileEntry* entry = GetEntry(kind, position);
  return entry == nullptr ? std::string() : std::string(entry->Date());
}

int SystemProfileConfig::FindByPath(int kind, std::string_view path) const {
  const List* list = ListOf(kind);
  if (list == nullptr) return kBadKind;
  int position = 0;
  for (const Link* link = list->head.get(); link != nullptr; link = link->next.get()) {
    if (link->entry->Path() == path) return position;
    ++position;
  }
  return kNoEntry;
}

int SystemProfileConfig::FindPlace(int kind, std::string_view path) const {
  const List* list = ListOf(kind);
  if (list == nullptr) return 0;
  const std::string_view name = FileNamePart(path);
  int position = 0;
  for (const Link* link = list->head.get(); link != nullptr; link = link->next.get()) {
    if (FileNamePart(link->entry->Path()) <= name) return position;
    ++position;
  }
  return position;
}

int SystemProfileConfig::AddEntry(const ProfileEntry& record, int& position, bool& replaced,
                                  int kind, int mode) {
  position = -1;
  replaced = false;
  // Kind and mode are checked before anything is asked or removed, so that a call that
  // cannot succeed loses no entry.
  if (ListOf(kind) == nullptr) return kBadKind;
  if (mode < kPlaceAtHead || mode > kPlaceByName) return kBadPlacement;
  OwnedEntry entry = NewEntry(record);
  if (!entry) {
    platform::ShowMessage(resources::kMemoryError, Icon::kExclamation, Buttons::kOk);
    return kNoMemory;
  }
  const int existing = FindByPath(kind, entry->entry->Path());
  if (existing >= 0) {
    if (platform::ShowMessage(resources::kReplaceItemQuestion, Icon::kQuestion, Buttons::kYesNo) !=
        Answer::kYes) {
      return kOk;
    }
    if (RemoveAt(kind, existing) != kOk) return kNotRemoved;
    replaced = true;
  }
  const int place = mode == kPlaceAtHead  ? 0
                    : mode == kPlaceAtEnd ? Count(kind)
                                          : FindPlace(kind, entry->entry->Path());
  const int result = InsertAt(std::move(entry), kind, place);
  if (result == kOk) position = place;
  return result;
}

int SystemProfileConfig::InsertAt(OwnedEntry entry, int kind, int position) {
  List* list = ListOf(kind);
  if (list == nullptr) return kBadKind;
  if (position < 0 || position > list->count) return kNoEntry;
  OwnedEntry* at = &list->head;
  for (int i = 0; i < position; ++i) at = &(*at)->next;
  entry->next = std::move(*at);
  *at = std::move(entry);
  ++list->count;
  return kOk;
}

int SystemProfileConfig::RemoveAt(int kind, int position) {
  List* list = ListOf(kind);
  if (list == nullptr || position < 0 || position >= list->count) return kOk;
  OwnedEntry* at = &list->head;
  for (int i = 0; i < position; ++i) at = &(*at)->next;
  *at = std::move((*at)->next);
  --list->count;
  modified_ = true;
  return kOk;
}

void SystemProfileConfig::Check() {
  for (int kind = kInputKind; kind <= kOutputKind; ++kind) {
    int position = 0;
    while (position < Count(kind)) {
      if (IsProfileFile(GetEntry(kind, position)->Path())) {
        ++position;
        continue;
      }
      platform::ShowMessage(resources::kNotProfileRemoved, Icon::kInformation, Buttons::kOk);
      RemoveAt(kind, position);
    }
  }
}

int SystemProfileConfig::InitDefaults(platform::File& file, std::string_view hostFolder) {
  file.Seek(0);
  if (ReadCount(file) != 0 || ReadCount(file) != 0 || ReadCount(file) != 0) return 1;
  // Empty: the counts are read again under the lock, from the file as it now stands, since
  // another program may have filled it meanwhile.
  const std::string path = file.Path();
  platform::FileLock lock;
  if (!lock.Acquire(ConfigLockPath(path))) return 0;
  file.Close();
  if (!file.Open(path, platform::File::Mode::kReadWrite)) return 0;
  if (ReadCount(file) != 0 || ReadCount(file) != 0 || ReadCount(file) != 0) return 1;

  // All three records are made before anything is written, so that an unusable default
  // leaves the file as it was.
  ProfileEntry records[3];
  const std::string colourFolder = platform::ColourFolder(hostFolder);
  for (int i = 0; i < 3; ++i) {
    const std::string profile = platform::JoinPath(colourFolder, kDefaultProfiles[i]);
    const ProfileSummary summary = ReadProfileSummary(profile);
    switch (summary.status) {
      case SummaryStatus::kOk:
        break;
      case SummaryStatus::kCannotOpen:
        platform::ShowMessage(resources::kCannotOpenFileCorrectly, Icon::kExclamation,
                              Buttons::kOk);
        return 0;
      case SummaryStatus::kNotProfile:
        platform::ShowMessage(resources::kNotStandardProfile, Icon::kExclamation, Buttons::kOk);
        return 0;
      case SummaryStatus::kNoDescription:
        return 0;
    }
    // A path that does not fit its field could not have been opened above.
    records[i] = *MakeProfileEntry(profile, summary.description, summary.date);
  }
  std::string content;
  for (const ProfileEntry& record : records) {
    AppendLittleU32(content, 1);
    AppendRecord(content, record, FolderOf(path));
  }
  // The caller's file is read again after the new one is in place.
  file.Close();
  const bool written = WriteOverStart(path, std::move(content));
  if (!file.Open(path, platform::File::Mode::kReadWrite) || !written) return 0;
  return 1;
}

}  // namespace colour_system
