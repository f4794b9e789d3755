#pragma once

#include <exception>

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

namespace vantrell::platform::store {

template <typename Record>
nonstd::expected<Record, Error> record_from_column(const SQLite::Column& column) {
  const nlohmann::json document = unpack_column(column);
  try {
    return Record(document);
  } catch (const nlohmann::json::exception& e) {
    return nonstd::make_unexpected(Error(604, e.what()));
  }
}

template <typename Body>
Error write_transaction(Database& database, Body&& body) {
  if (!database.damage().empty()) return Error(604, database.damage());
  if (database.is_read_only()) return read_only_error();
  try {
    SQLite::Database& db = database.get();
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    body(db);
    transaction.commit();
    return {};
  } catch (const SQLite::Exception& e) {
    if (e.getErrorCode() == SQLITE_READONLY) return read_only_error();
    return Error(400, e.what());
  } catch (const std::exception& e) {
    return Error(400, e.what());
  }
}

}  // namespace vantrell::platform::store
