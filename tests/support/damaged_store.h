#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace vantrell::testing {

// Overwrites the root B-tree page of the table in a store file that no connection holds open
// (its write-ahead log folded in first), as a disk fault would.
inline void damage_table_page(const std::string& db_path, const std::string& table) {
  std::int64_t page = 0;
  std::int64_t page_size = 0;
  {
    SQLite::Database db(db_path, SQLite::OPEN_READWRITE);
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    SQLite::Statement root(db, "SELECT rootpage FROM sqlite_schema WHERE name = ?");
    root.bind(1, table);
    if (!root.executeStep()) throw std::runtime_error("no table " + table);
    page = root.getColumn(0).getInt64();
    page_size = db.execAndGet("PRAGMA page_size").getInt64();
  }
  std::fstream file(db_path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp((page - 1) * page_size);
  const std::string garbage(static_cast<std::size_t>(page_size), '\xa5');
  file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

}  // namespace vantrell::testing
