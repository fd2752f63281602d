#pragma once
// The player's preferences: a typed key-value store kept in one SQLite file.
//
//   Sets are held in memory and seen by gets at once; Save() writes every pending change in
//   one transaction, so a crash or kill mid-save leaves each key at its old or its new value.
//   A key holds one type at a time; a get of another type returns the default.
//   A store that cannot be opened or is damaged is logged and replaced (the damaged file is
//   kept as "<file>.corrupt"); if no file can be used the store lives in memory only. A file
//   that can be read but not written gives its values and the store goes on in memory.
//
// The game uses Preferences::Shared(): call Preferences::OpenShared() once at start-up (before
// any manager reads a setting) and Preferences::CloseShared() at quit, which saves.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "engine/codec/Result.h"

struct sqlite3;

namespace engine {

class Preferences {
 public:
  // Pass as the path for a store that is never written to disk.
  static constexpr const char* kInMemory = ":memory:";

  // An empty store in memory until Open.
  Preferences();
  explicit Preferences(const std::string& path);
  // Closes without saving: unsaved changes are dropped, as if the game had crashed.
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // Opens (or creates) the store at path; an empty path means DefaultPath(). Returns true when
  // the store is backed by that file, false when it fell back to memory. Pending changes of a
  // previously open store are dropped.
  bool Open(const std::string& path = {});
  void Close();

  // $VOIDCARVER_PREFS when set, else prefs.db in Paths::UserDataDirectory().
  static std::string DefaultPath();

  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, const std::string& defaultValue = {}) const;

  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes pending changes in one transaction. On failure they stay pending and the store is
  // unchanged on disk.
  codec::Status Save();
  bool HasUnsavedChanges() const { return deleteAll_ || dirtyCount_ > 0; }

  // The file in use, or kInMemory.
  const std::string& Path() const { return path_; }
  bool IsPersistent() const { return db_ != nullptr && path_ != kInMemory; }

  // The process-wide store. Opens DefaultPath() on first use if OpenShared was not called.
  static Preferences& Shared();
  static bool OpenShared(const std::string& path = {});
  // Saves (logging a failure) and closes the shared store.
  static void CloseShared();

 private:
  using Value = std::variant<std::int32_t, float, std::string>;

  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  template <class V>
  using KeyMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

  // An SQLite result code; error gets the reason when it is not SQLITE_OK.
  int TryOpen(const std::string& path, std::string& error);
  void Set(std::string_view key, Value value);
  const Value* Find(std::string_view key) const;
  void MarkDirty(std::string_view key);
  void ClearDirty();

  sqlite3* db_ = nullptr;
  std::string path_ = kInMemory;
  KeyMap<Value> values_;
  // Every key changed since the store opened, true while unsaved: a save only unmarks them, so
  // a count written every few seconds does not take a new node each time.
  KeyMap<bool> dirty_;
  std::size_t dirtyCount_ = 0;
  bool deleteAll_ = false;
};

}  // namespace engine
