#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <nlohmann/json.hpp>

#include "common/error.h"
#include "common/expected.h"

namespace vantrell::platform::store {

// Data version written with every profile row.
inline constexpr int kDataVersion = 1110;

// How long a statement waits for another connection's lock before it fails.
inline constexpr int kBusyTimeoutMs = 10000;

// One column of a table: its name and the rest of its declaration. Columns added to an
// existing table need a DEFAULT when they are NOT NULL.
struct Column {
  std::string name;
  std::string declaration;
};

// A table with its columns and the CREATE INDEX IF NOT EXISTS statements that belong to it.
struct Table {
  std::string name;
  std::vector<Column> columns;
  std::vector<std::string> indexes;
};

struct StoreOptions {
  // Open the database read-only: every write then gives 604.
  bool read_only = false;
  // List unpublished profiles too. Absent: whether VANTRELL_TEST_MODE_PROFILES is set.
  std::optional<bool> test_mode{};
  // Film and print stores: list video-enabled profiles only.
  bool video_only = false;
};

// Whether VANTRELL_TEST_MODE_PROFILES is set (to any value, an empty one included).
bool test_mode_from_env();

// A store's SQLite connection: WAL journal and a busy time-out, so that readers and one
// writer in other processes do not fail each other. Opening a writable database runs
// PRAGMA quick_check, then creates the tables, columns and indexes the schema lists that are
// missing, keeping every row. A database that cannot be opened for writing is opened
// read-only; one that cannot be opened at all, or is corrupt (the check finds damage, or SQLite
// answers corrupt or not-a-database), makes every statement fail with the open error or the
// damage (writes give 604, see write_transaction).
//
// A full disk or an I/O error never makes a store damaged and never hides its rows: when the
// check or the schema step fails that way, both run again before the next write; when a read
// cannot begin because the WAL index cannot be made (it needs room on the disk), the read runs
// again on a read-only connection that maps the WAL index read-only or keeps it in memory.
class Database {
 public:
  Database(std::string path, bool read_only, const std::vector<Table>& schema);

  bool is_read_only() const noexcept { return read_only_; }
  // Empty, or "Profile db is damaged: <first problem quick_check or SQLite reports>".
  const std::string& damage() const noexcept { return damage_; }
  const std::string& path() const noexcept { return path_; }

  // read(connection)'s result. Throws std::runtime_error with the open error when there is no
  // connection or with the damage of a damaged store, and what read throws otherwise.
  template <typename Read>
  auto read(Read&& read) -> decltype(read(std::declval<SQLite::Database&>()));

  // The writable connection, the check and the schema step done; throws when it cannot be
  // opened or they fail.
  SQLite::Database& writer();

 private:
  SQLite::Database& connection();
  SQLite::Database& read_only_connection();
  void open_writable();
  void prepare();
  void synchronise();
  // Takes in an error of the check or the schema step.
  void note(const SQLite::Exception& e);

  std::string path_;
  std::vector<Table> schema_;
  bool read_only_ = true;
  bool prepared_ = false;
  // db_ is the read-only connection that maps no writable WAL index.
  bool reading_only_ = false;
  std::string open_error_;
  std::string damage_;
  std::unique_ptr<SQLite::Database> db_;
};

// Whether an SQLite error means a full disk or a failed read or write of a file.
bool is_disk_error(const SQLite::Exception& e);

// 604 "Profile db is read only".
Error read_only_error();

// "INSERT INTO <table> (<columns>) VALUES (?, ...) ON CONFLICT(<key>) DO UPDATE SET" every
// other column to the new value. The table needs a unique index on key.
std::string upsert_statement(const std::string& table, const std::vector<std::string>& columns,
                             const std::string& key);

// The JSON document that a data column holds as MessagePack; malformed data raises the JSON
// library's parse error.
nlohmann::json unpack_column(const SQLite::Column& column);

// The record that a data column holds; 604 with the JSON library's text when the document is
// not a record (not an object, or a member of the wrong type). Data that is not MessagePack
// raises the JSON library's parse error, as unpack_column does.
template <typename Record>
nonstd::expected<Record, Error> record_from_column(const SQLite::Column& column);

// Runs body(db) in an immediate transaction and commits it; the transaction is rolled back
// when it fails. 604 when the store is read-only (or the database refuses the write as
// read-only) or damaged; 400 "Profile db could not be written: <SQLite's text>" when the disk
// is full or fails; 400 with the exception's text when a statement fails otherwise.
Error write_transaction(Database& database, const std::function<void(SQLite::Database&)>& body);

}  // namespace vantrell::platform::store

#include "src/common/store/database_impl.h"
