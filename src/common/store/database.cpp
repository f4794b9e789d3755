/*
 * Keeps one SQLite connection per store, opened writable where possible and read-only otherwise.
 * Construction opens the file, checks it and brings its schema up to date; writer() repeats the
 * check and schema step before a write if they have not yet succeeded. Reads take connection(), or
 * read_only_connection() after a disk error, while write_transaction() takes writer() and turns
 * exceptions into error codes. Damage, once recorded, stays for the object's life and stops reads
 * and writes alike.
 */
#include "src/common/store/database.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <stdexcept>

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include "common/env.h"
#include "common/files.h"
#include "common/log.h"
#include "src/common/profile/msgpack.h"

namespace vantrell::platform::store {

bool test_mode_from_env() { return get_env("VANTRELL_TEST_MODE_PROFILES").has_value(); }

Error read_only_error() { return Error(604, "Profile db is read only"); }

// Table t with columns {id, data} and key id gives "INSERT INTO t (id, data) VALUES (?, ?) ON
// CONFLICT(id) DO UPDATE SET data = excluded.data". Values are bound in the order of columns. At
// least one column besides the key is needed, or nothing follows SET. Names are inserted unquoted.
std::string upsert_statement(const std::string& table, const std::vector<std::string>& columns,
                             const std::string& key) {
  std::string names;
  std::string values;
  std::string updates;
  for (const std::string& column : columns) {
    if (!names.empty()) {
      names += ", ";
      values += ", ";
    }
    names += column;
    values += "?";
    if (column == key) continue;
    if (!updates.empty()) updates += ", ";
    updates += column + " = excluded." + column;
  }
  return "INSERT INTO " + table + " (" + names + ") VALUES (" + values + ") ON CONFLICT(" + key +
         ") DO UPDATE SET " + updates;
}

nlohmann::json unpack_column(const SQLite::Column& column) {
  return common::profile::unpack(column.getBlob(), static_cast<std::size_t>(column.getBytes()));
}

namespace {

// The low eight bits of an extended SQLite code are its primary code: SQLITE_IOERR_WRITE, 778,
// gives 10, SQLITE_IOERR.
int primary_code(const SQLite::Exception& e) { return e.getErrorCode() & 0xff; }

bool is_corruption(const SQLite::Exception& e) {
  const int code = primary_code(e);
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// A "file:" URI naming the path, with the characters that end or escape a URI path encoded.
std::string file_uri(const std::string& path) {
  std::string uri = "file:";
  for (const char c : path) {
    // A bare '?' would start the query part, '#' the fragment and '%' an escape; "a?b" becomes
    // "file:a%3Fb".
    if (c == '%' || c == '?' || c == '#') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    } else {
      uri += c;
    }
  }
  return uri;
}

std::string quick_check(SQLite::Database& db) {
  // The argument 1 ends the check at the first problem; a sound file gives the single row "ok".
  SQLite::Statement check(db, "PRAGMA quick_check(1)");
  return check.executeStep() ? check.getColumn(0).getString() : "no result";
}

}  // namespace

bool is_disk_error(const SQLite::Exception& e) {
  const int code = primary_code(e);
  return code == SQLITE_FULL || code == SQLITE_IOERR;
}

Database::Database(std::string path, bool read_only, const std::vector<Table>& schema)
    : path_(std::move(path)), schema_(schema) {
  if (!read_only) {
    // Any failure here, making the folder included, leads to the read-only attempt below.
    try {
      create_directories(std::filesystem::path(path_).parent_path().string());
      open_writable();
    } catch (const std::exception& e) {
      log(1, " **** ProfileStorage: %s opened read-only: %s", path_.c_str(), e.what());
      db_.reset();
    }
  }
  if (!db_) {
    try {
      // Without the create flag a missing file is not made but fails to open, which sets
      // open_error_.
      db_ = std::make_unique<SQLite::Database>(path_, SQLite::OPEN_READONLY, kBusyTimeoutMs);
      read_only_ = true;
    } catch (const std::exception& e) {
      open_error_ = e.what();
      log(1, " **** ProfileStorage: %s could not be opened: %s", path_.c_str(), e.what());
      return;
    }
  }
  // A writable open can also end here, when SQLite could only get read access; the check and
  // schema step are then skipped.
  if (read_only_) return;
  try {
    prepare();
  } catch (const SQLite::Exception& e) {
    // SQLite errors do not leave the constructor; they are recorded, and a store that is neither
    // damaged nor read-only tries again in writer().
    note(e);
  }
}

void Database::open_writable() {
  db_.reset();
  // A link at the store's own name is not written through (the store then opens read-only);
  // its folder may be reached through links, so it is named by its canonical path.
  const std::filesystem::path file(path_);
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::canonical(file.parent_path(), ec);
  // If the folder cannot be resolved, the path is used as given.
  db_ = std::make_unique<SQLite::Database>(ec ? path_ : (folder / file.filename()).string(),
                                           SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                                           kBusyTimeoutMs);
  reading_only_ = false;
  // SQLite may grant only read access to a file although read-write was asked for, so a successful
  // open proves nothing and the connection itself is asked.
  read_only_ = sqlite3_db_readonly(db_->getHandle(), "main") == 1;
}

// The check comes first so that a damaged file gets no journal or schema change. Damage it finds
// is left in damage_ without an exception, so the caller has to look there.
void Database::prepare() {
  const std::string result = quick_check(*db_);
  if (result != "ok") {
    damage_ = "Profile db is damaged: " + result;
    log(1, " **** ProfileStorage: %s: %s", path_.c_str(), damage_.c_str());
    return;
  }
  db_->exec("PRAGMA journal_mode=WAL");
  db_->exec("PRAGMA synchronous=NORMAL");
  synchronise();
  // Reached only when all steps succeeded; an exception before this leaves the flag false, and
  // writer() runs them all again.
  prepared_ = true;
}

void Database::note(const SQLite::Exception& e) {
  if (is_corruption(e)) {
    damage_ = std::string("Profile db is damaged: ") + e.what();
  } else if (primary_code(e) == SQLITE_READONLY) {
    // A database file that refuses writes is still readable.
    read_only_ = true;
  }
  // Anything else (a full disk, an I/O error, a lock held too long) leaves the check and the
  // schema step to the next write.
  log(1, " **** ProfileStorage: %s: %s", path_.c_str(), e.what());
}

SQLite::Database& Database::connection() {
  if (!damage_.empty()) throw std::runtime_error(damage_);
  // db_ is empty without an open error when an earlier reopen reset it and then threw; the next
  // read tries again in the store's current mode.
  if (!db_) {
    if (!open_error_.empty()) throw std::runtime_error(open_error_);
    if (read_only_) {
      db_ = std::make_unique<SQLite::Database>(path_, SQLite::OPEN_READONLY, kBusyTimeoutMs);
    } else {
      open_writable();
    }
  }
  return *db_;
}

SQLite::Database& Database::read_only_connection() {
  // Every connection of this process to the file shares one WAL index: the one that could not
  // grow it is closed first, so this one maps it read-only (or reads the WAL into memory).
  db_.reset();
  db_ = std::make_unique<SQLite::Database>(file_uri(path_) + "?mode=ro&readonly_shm=1",
                                           SQLite::OPEN_READONLY | SQLite::OPEN_URI, kBusyTimeoutMs);
  // Makes later reads go straight to this connection, and makes writer() replace it before the
  // next write.
  reading_only_ = true;
  log(1, " **** ProfileStorage: %s: the disk is full or fails; reading with a read-only WAL index",
      path_.c_str());
  return *db_;
}

SQLite::Database& Database::writer() {
  if (!damage_.empty()) throw std::runtime_error(damage_);
  if (!db_ || reading_only_) open_writable();
  // Tested after open_writable(), which may just have found the file to be read-only.
  if (read_only_) throw std::runtime_error(read_only_error().message());
  if (!prepared_) {
    try {
      prepare();
    } catch (const SQLite::Exception& e) {
      // Recorded before the rethrow, so that write_transaction() can answer with the damage or
      // read-only state.
      note(e);
      throw;
    }
    if (!damage_.empty()) throw std::runtime_error(damage_);
  }
  return *db_;
}

namespace {

// What a write that failed answers: the store's damage or read-only state, found on the way
// too, before the failure itself.
Error refusal(const Database& database, Error failure) {
  // Damage is reported ahead of the read-only state when both apply.
  if (!database.damage().empty()) return Error(604, database.damage());
  if (database.is_read_only()) return read_only_error();
  return failure;
}

}  // namespace

Error write_transaction(Database& database, const std::function<void(SQLite::Database&)>& body) {
  // An empty Error means no failure, so this returns early only for a damaged or read-only store.
  if (Error refused = refusal(database, {})) return refused;
  try {
    SQLite::Database& db = database.writer();
    // Takes the write lock at once, so waiting for another writer happens here and not halfway
    // through body. Leaving the scope without commit() rolls back.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    body(db);
    transaction.commit();
    return {};
  } catch (const SQLite::Exception& e) {
    // A refusal raised by body or commit() has not passed through note(), so the code is examined
    // here.
    if (primary_code(e) == SQLITE_READONLY) return read_only_error();
    const std::string text =
        is_disk_error(e) ? std::string("Profile db could not be written: ") + e.what() : std::string(e.what());
    return refusal(database, Error(400, text));
  } catch (const std::exception& e) {
    return refusal(database, Error(400, e.what()));
  }
}

// One transaction covers the whole schema, so a failure leaves no half-made step. Columns are
// compared by name alone: a changed declaration is not applied, and columns the schema does not
// list stay.
void Database::synchronise() {
  SQLite::Transaction transaction(*db_, SQLite::TransactionBehavior::IMMEDIATE);
  for (const Table& table : schema_) {
    std::set<std::string> present;
    SQLite::Statement info(*db_, "SELECT name FROM pragma_table_info(?)");
    info.bind(1, table.name);
    while (info.executeStep()) present.insert(info.getColumn(0).getString());
    if (present.empty()) {
      std::string sql = "CREATE TABLE \"" + table.name + "\" (";
      for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (i) sql += ", ";
        sql += "\"" + table.columns[i].name + "\" " + table.columns[i].declaration;
      }
      db_->exec(sql + ")");
    } else {
      for (const Column& column : table.columns) {
        if (present.count(column.name)) continue;
        db_->exec("ALTER TABLE \"" + table.name + "\" ADD COLUMN \"" + column.name + "\" " +
                  column.declaration);
      }
    }
    // Indexes come after the columns, since one may cover a column just added.
    for (const std::string& index : table.indexes) db_->exec(index);
  }
  transaction.commit();
}

}  // namespace vantrell::platform::store
