/*
 * Holds the template bodies. A read that meets a disk error runs again from its start on the
 * read-only connection, so the callable must tolerate a second call.
 */
#pragma once

#include <exception>

#include <SQLiteCpp/Exception.h>

namespace vantrell::platform::store {

template <typename Record>
nonstd::expected<Record, Error> record_from_column(const SQLite::Column& column) {
  // Kept outside the try, so a parse error passes to the caller.
  const nlohmann::json document = unpack_column(column);
  try {
    return Record(document);
  } catch (const nlohmann::json::exception& e) {
    return nonstd::make_unexpected(Error(604, e.what()));
  }
}

template <typename Read>
auto Database::read(Read&& read) -> decltype(read(std::declval<SQLite::Database&>())) {
  if (reading_only_) return read(connection());
  try {
    return read(connection());
  } catch (const SQLite::Exception& e) {
    if (!is_disk_error(e)) throw;
  }
  return read(read_only_connection());
}

}  // namespace vantrell::platform::store
