#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <SQLiteCpp/Database.h>

namespace vantrell::test {

// A fresh folder under /tmp, removed with everything in it at the end of the scope.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/vantrell-test-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs one SQL text on a database file through a connection of its own, as another
// program editing the store would.
inline void execute_sql(const std::string& db_path, const std::string& sql) {
  SQLite::Database db(db_path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, 5000);
  db.exec(sql);
}

}  // namespace vantrell::test
