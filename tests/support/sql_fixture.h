#pragma once

#include <string>

#include <SQLiteCpp/Database.h>

namespace vantrell::testing {

// Runs one SQL text on a database file through a connection of its own, as another
// program editing the store would.
inline void execute_sql(const std::string& db_path, const std::string& sql) {
  SQLite::Database db(db_path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, 5000);
  db.exec(sql);
}

// The result of PRAGMA integrity_check on a database file: "ok" for a whole store.
inline std::string integrity_check(const std::string& db_path) {
  SQLite::Database db(db_path, SQLite::OPEN_READWRITE, 5000);
  return db.execAndGet("PRAGMA integrity_check").getString();
}

}  // namespace vantrell::testing
