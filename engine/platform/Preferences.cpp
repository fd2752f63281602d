/*
 * Loads a SQLite file into a map once, answers reads from that map and writes changed keys back on
 * Save. Open tries the file, moves a damaged one aside and tries again, and otherwise leaves db_
 * null, so that Save writes nothing. Setters and DeleteKey change values_ and mark the key in
 * dirty_; Save compares the two, writing marked keys that have a value and deleting the rows of
 * those that have none. DeleteAll needs its own flag because the keys it erases are no longer
 * listed in either map.
 */
#include "engine/platform/Preferences.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Stored in the type column; the value column holds INTEGER, REAL or TEXT accordingly.
enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };

// The value column has no declared type, so SQLite stores integers, reals and text as bound
// instead of converting them.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value"
    ") WITHOUT ROWID";

// Owns one prepared statement for the length of a call.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { code_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return code_ == SQLITE_OK; }
  int Code() const { return code_; }
  sqlite3_stmt* Get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int code_ = SQLITE_OK;
};

int Exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  const int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (code != SQLITE_OK) {
    error = message != nullptr ? message : sqlite3_errstr(code);
    sqlite3_free(message);
  }
  return code;
}

// Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff
// gives 11, SQLITE_CORRUPT.
bool IsDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Renames first so that the old data stays available, and deletes only when the rename fails,
// since the path must be free for a new database. The -shm file is an index that SQLite rebuilds
// from the log, so it is simply dropped.
void MoveAside(const std::string& path) {
  std::error_code ec;
  fs::rename(path, path + ".corrupt", ec);
  if (ec) fs::remove(path, ec);
  // A stale log beside a fresh file would be replayed into it.
  fs::rename(path + "-wal", path + ".corrupt-wal", ec);
  if (ec) fs::remove(path + "-wal", ec);
  fs::remove(path + "-shm", ec);
}

// Set by the first Shared() or by OpenShared() and not cleared by CloseShared(), so a later
// Shared() returns the closed, in-memory store instead of reopening the file.
bool SharedOpened = false;

}  // namespace

Preferences::Preferences() = default;

Preferences::Preferences(const std::string& path) { Open(path); }

Preferences::~Preferences() { Close(); }

std::string Preferences::DefaultPath() {
  if (const char* env = std::getenv("VOIDCARVER_PREFS"); env != nullptr && env[0] != '\0') return env;
  return (Paths::UserDataDirectory() / "prefs.db").string();
}

void Preferences::Close() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
  path_ = kInMemory;
  values_.clear();
  dirty_.clear();
  dirtyCount_ = 0;
  deleteAll_ = false;
}

bool Preferences::Open(const std::string& requested) {
  Close();
  const std::string path = requested.empty() ? DefaultPath() : requested;
  if (path == kInMemory) return false;

  std::string error;
  int code = TryOpen(path, error);
  if (code == SQLITE_OK) return true;
  if (IsDamage(code)) {
    Log::Error("Preferences: {} is damaged ({}); kept it as {}.corrupt and started a fresh store", path, error, path);
    MoveAside(path);
    code = TryOpen(path, error);
    if (code == SQLITE_OK) return true;
  }
  // TryOpen has left values_ filled but db_ null here, so reads see the file's settings while Save
  // writes nothing.
  if (code == SQLITE_READONLY) {
    Log::Warn("Preferences: {} is read-only; its settings are used but changes will not be kept this session", path);
    return false;
  }
  // Not moved aside: a locked or unreadable store may be perfectly good, just not ours now.
  Log::Error("Preferences: cannot open {} ({}); settings will not be kept this session", path, error);
  values_.clear();
  return false;
}

// Sets db_ and path_ only after every step has succeeded; until then the handle is local and fail
// closes it. values_ is filled along the way and emptied again on failure, except for a read-only
// file, whose values are kept.
int Preferences::TryOpen(const std::string& path, std::string& error) {
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The message is taken by value because sqlite3_errmsg points into the connection about to be
  // closed. sqlite3_close_v2 accepts a connection whose Statement is still alive and frees it once
  // that is finalized.
  const auto fail = [&](int failCode, std::string message) {
    error = std::move(message);
    sqlite3_close_v2(db);
    values_.clear();
    return failCode;
  };
  if (code != SQLITE_OK) return fail(code, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code));
  sqlite3_extended_result_codes(db, 1);
  // Waits up to 2 seconds for another connection's lock before a call reports busy.
  sqlite3_busy_timeout(db, 2000);

  // WAL keeps the last committed state readable whatever happens to a writer mid-save;
  // FULL syncs each commit so a save survives power loss as well as a crash.
  std::string message;
  if ((code = Exec(db, "PRAGMA journal_mode=WAL", message)) != SQLITE_OK) return fail(code, message);
  if ((code = Exec(db, "PRAGMA synchronous=FULL", message)) != SQLITE_OK) return fail(code, message);
  {
    // quick_check returns the single row "ok" for a sound file; the 1 stops it after the first
    // problem. Any other answer becomes SQLITE_CORRUPT, which makes Open move the file aside
    // before any row is read from it.
    Statement check(db, "PRAGMA quick_check(1)");
    if (!check.Ok()) return fail(check.Code(), sqlite3_errmsg(db));
    code = sqlite3_step(check.Get());
    if (code != SQLITE_ROW) return fail(code, sqlite3_errmsg(db));
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.Get(), 0));
    if (verdict == nullptr || std::string_view(verdict) != "ok")
      return fail(SQLITE_CORRUPT, std::string("integrity check: ") + (verdict != nullptr ? verdict : "no answer"));
  }
  if ((code = Exec(db, kSchema, message)) != SQLITE_OK) return fail(code, message);

  Statement select(db, "SELECT key, type, value FROM preferences");
  if (!select.Ok()) return fail(select.Code(), sqlite3_errmsg(db));
  while ((code = sqlite3_step(select.Get())) == SQLITE_ROW) {
    sqlite3_stmt* row = select.Get();
    const auto* keyBytes = reinterpret_cast<const char*>(sqlite3_column_blob(row, 0));
    // Built from pointer and length so that embedded NULs survive; a zero-length blob comes back
    // as a null pointer, hence the empty literal.
    std::string key(keyBytes != nullptr ? keyBytes : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    switch (sqlite3_column_int(row, 1)) {
      case kInt: {
        const sqlite3_int64 v = sqlite3_column_int64(row, 2);
        // An integer outside 32 bits, such as 3000000000, is left out instead of wrapping, so a
        // get returns its default.
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
          values_[std::move(key)] = static_cast<std::int32_t>(v);
        break;
      }
      case kFloat:
        // SQLite keeps NaN as NULL.
        values_[std::move(key)] = sqlite3_column_type(row, 2) == SQLITE_NULL
                                      ? std::numeric_limits<float>::quiet_NaN()
                                      : static_cast<float>(sqlite3_column_double(row, 2));
        break;
      case kString: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_blob(row, 2));
        values_[std::move(key)] = std::string(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
        break;
      }
      default:
        Log::Warn("Preferences: skipping key of unknown type in {}", path);
        break;
    }
  }
  if (code != SQLITE_DONE) return fail(code, sqlite3_errmsg(db));
  // SQLite falls back to reading a file it may not write; every save would then fail. The
  // values read stay in use, but the store is not this file.
  if (sqlite3_db_readonly(db, "main") == 1) {
    sqlite3_close_v2(db);
    error = "the file is read-only";
    return SQLITE_READONLY;
  }

  db_ = db;
  path_ = path;
  return SQLITE_OK;
}

const Preferences::Value* Preferences::Find(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

std::int32_t Preferences::GetInt(std::string_view key, std::int32_t defaultValue) const {
  const Value* v = Find(key);
  return v != nullptr && std::holds_alternative<std::int32_t>(*v) ? std::get<std::int32_t>(*v) : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
  const Value* v = Find(key);
  return v != nullptr && std::holds_alternative<float>(*v) ? std::get<float>(*v) : defaultValue;
}

std::string Preferences::GetString(std::string_view key, const std::string& defaultValue) const {
  const Value* v = Find(key);
  return v != nullptr && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : defaultValue;
}

// Marks the key even when the value is unchanged, and may replace a value of another type.
void Preferences::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
  MarkDirty(key);
}

// Counts keys, not calls: setting one key three times before a save leaves dirtyCount_ at 1,
// because only a change from false to true increments it.
void Preferences::MarkDirty(std::string_view key) {
  auto it = dirty_.find(key);
  if (it == dirty_.end()) it = dirty_.emplace(std::string(key), false).first;
  if (!it->second) it->second = true, ++dirtyCount_;
}

void Preferences::ClearDirty() {
  for (auto& entry : dirty_) entry.second = false;
  dirtyCount_ = 0;
}

void Preferences::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
void Preferences::SetFloat(std::string_view key, float value) { Set(key, value); }
void Preferences::SetString(std::string_view key, std::string value) { Set(key, std::move(value)); }

bool Preferences::HasKey(std::string_view key) const { return Find(key) != nullptr; }

// An absent key leaves nothing to save. Otherwise the key stays marked in dirty_ without an entry
// in values_, which Save reads as a row to delete.
void Preferences::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  MarkDirty(key);
}

// Earlier marks can go because Save empties the table before it writes; keys set afterwards are
// marked anew and inserted after that.
void Preferences::DeleteAll() {
  values_.clear();
  dirty_.clear();
  dirtyCount_ = 0;
  deleteAll_ = true;
}

codec::Status Preferences::Save() {
  if (!HasUnsavedChanges()) return {};
  if (db_ == nullptr) {
    // A store in memory has nowhere to write; what it holds is already current.
    ClearDirty();
    deleteAll_ = false;
    return {};
  }
  std::string error;
  const auto failed = [&](std::string message) {
    std::string ignored;
    Exec(db_, "ROLLBACK", ignored);
    return codec::Fail("Preferences: save to " + path_ + " failed: " + message);
  };
  // IMMEDIATE takes the write lock now, so a competing writer shows up here and not halfway
  // through the updates. When it fails no transaction has begun, so there is nothing to roll back.
  if (Exec(db_, "BEGIN IMMEDIATE", error) != SQLITE_OK) return codec::Fail("Preferences: save to " + path_ + " failed: " + error);
  if (deleteAll_ && Exec(db_, "DELETE FROM preferences", error) != SQLITE_OK) return failed(error);

  Statement upsert(db_, "INSERT OR REPLACE INTO preferences (key, type, value) VALUES (?1, ?2, ?3)");
  Statement remove(db_, "DELETE FROM preferences WHERE key = ?1");
  if (!upsert.Ok() || !remove.Ok()) return failed(sqlite3_errmsg(db_));
  for (const auto& [key, pending] : dirty_) {
    if (!pending) continue;
    const Value* value = Find(key);
    sqlite3_stmt* stmt = value != nullptr ? upsert.Get() : remove.Get();
    // A stepped statement rejects new bindings until it is reset. SQLITE_STATIC makes SQLite use
    // the strings in place, which holds because neither map changes during the loop.
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value != nullptr) {
      if (const auto* i = std::get_if<std::int32_t>(value)) {
        sqlite3_bind_int(stmt, 2, kInt);
        sqlite3_bind_int64(stmt, 3, *i);
      } else if (const auto* f = std::get_if<float>(value)) {
        sqlite3_bind_int(stmt, 2, kFloat);
        // Every finite float is exact as a double, so the cast back on loading returns the same
        // value.
        sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
      } else {
        const std::string& s = std::get<std::string>(*value);
        sqlite3_bind_int(stmt, 2, kString);
        sqlite3_bind_text64(stmt, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
      }
    }
    if (sqlite3_step(stmt) != SQLITE_DONE) return failed(sqlite3_errmsg(db_));
  }
  if (Exec(db_, "COMMIT", error) != SQLITE_OK) return failed(error);
  ClearDirty();
  deleteAll_ = false;
  return {};
}

Preferences& Preferences::Shared() {
  // Never destroyed: managers may still read settings while static objects are torn down.
  static Preferences* shared = new Preferences();
  if (!SharedOpened) {
    SharedOpened = true;
    shared->Open();
  }
  return *shared;
}

bool Preferences::OpenShared(const std::string& path) {
  // Set before Shared() is called so that it does not open DefaultPath() first.
  SharedOpened = true;
  Preferences& shared = Shared();
  return shared.Open(path);
}

void Preferences::CloseShared() {
  Preferences& shared = Shared();
  if (codec::Status saved = shared.Save(); !saved) Log::Error("{}", saved.Error());
  shared.Close();
}

}  // namespace engine
