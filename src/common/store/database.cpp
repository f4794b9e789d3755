#include "src/common/store/database.h"

#include <filesystem>
#include <set>
#include <stdexcept>

#include <SQLiteCpp/Statement.h>

#include "common/env.h"
#include "common/files.h"
#include "common/log.h"
#include "src/common/profile/msgpack.h"

namespace vantrell::platform::store {

bool test_mode_from_env() { return get_env("VANTRELL_TEST_MODE_PROFILES").has_value(); }

Error read_only_error() { return Error(604, "Profile db is read only"); }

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

Database::Database(std::string path, bool read_only, const std::vector<Table>& schema)
    : path_(std::move(path)) {
  if (!read_only) {
    try {
      create_directories(std::filesystem::path(path_).parent_path().string());
      db_ = std::make_unique<SQLite::Database>(
          path_, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kBusyTimeoutMs);
      read_only_ = sqlite3_db_readonly(db_->getHandle(), "main") == 1;
    } catch (const std::exception& e) {
      log(1, " **** ProfileStorage: %s opened read-only: %s", path_.c_str(), e.what());
      db_.reset();
    }
  }
  if (!db_) {
    try {
      db_ = std::make_unique<SQLite::Database>(path_, SQLite::OPEN_READONLY, kBusyTimeoutMs);
      read_only_ = true;
    } catch (const std::exception& e) {
      open_error_ = e.what();
      log(1, " **** ProfileStorage: %s could not be opened: %s", path_.c_str(), e.what());
      return;
    }
  }
  if (read_only_) return;
  try {
    SQLite::Statement check(*db_, "PRAGMA quick_check(1)");
    const std::string result = check.executeStep() ? check.getColumn(0).getString() : "no result";
    if (result != "ok") damage_ = "Profile db is damaged: " + result;
  } catch (const SQLite::Exception& e) {
    damage_ = std::string("Profile db is damaged: ") + e.what();
  }
  if (!damage_.empty()) {
    log(1, " **** ProfileStorage: %s: %s", path_.c_str(), damage_.c_str());
    return;
  }
  try {
    db_->exec("PRAGMA journal_mode=WAL");
    db_->exec("PRAGMA synchronous=NORMAL");
    synchronise(schema);
  } catch (const SQLite::Exception& e) {
    // A database file that refuses writes is still readable.
    if (e.getErrorCode() == SQLITE_READONLY) read_only_ = true;
    log(1, " **** ProfileStorage: %s schema: %s", path_.c_str(), e.what());
  }
}

SQLite::Database& Database::get() {
  if (!db_) throw std::runtime_error(open_error_);
  if (!damage_.empty()) throw std::runtime_error(damage_);
  return *db_;
}

void Database::synchronise(const std::vector<Table>& schema) {
  SQLite::Transaction transaction(*db_, SQLite::TransactionBehavior::IMMEDIATE);
  for (const Table& table : schema) {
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
    for (const std::string& index : table.indexes) db_->exec(index);
  }
  transaction.commit();
}

}  // namespace vantrell::platform::store
