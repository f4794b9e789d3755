/*
 * Keeps camera reference data and profiles in SQLite, with the values that queries filter and sort
 * by in columns and the whole record packed in the data column. Updates fill both from the same
 * record through an upsert inside a write transaction. Reads select by the columns but rebuild
 * records from data alone, so a column changed without its document would alter which rows are
 * found, not what they contain. The test mode flag, fixed at construction, is bound into the read
 * queries to lift their published filter.
 */
#include "src/camera/profile_storage.h"

#include <exception>
#include <utility>

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/VariadicBind.h>

#include "common/hash.h"
#include "common/log.h"
#include "src/common/profile/msgpack.h"

namespace vantrell::platform::camera {

namespace {

using store::Column;
using store::Table;

const Column kId{"id", "TEXT NOT NULL DEFAULT ''"};
const Column kHash{"hash", "INTEGER NOT NULL DEFAULT 0"};
const Column kVendorId{"vendor_id", "TEXT NOT NULL DEFAULT ''"};
const Column kPublished{"is_published", "INTEGER NOT NULL DEFAULT 0"};
const Column kDbVersion{"db_version", "INTEGER NOT NULL DEFAULT 0"};
const Column kData{"data", "BLOB NOT NULL DEFAULT x''"};

// Built on the first call and shared by later ones. The upserts name id as their key, and SQLite
// accepts a conflict target only if a unique index or constraint covers it, hence the unique index
// on id in each table. The formats table has no is_published column, so the published filter used
// on the other tables cannot be applied to it.
const std::vector<Table>& schema() {
  static const std::vector<Table> tables{
      {"vendors",
       {kId, kHash, {"name", "TEXT NOT NULL DEFAULT ''"}, kPublished, kDbVersion, kData},
       {"CREATE UNIQUE INDEX IF NOT EXISTS vendors_id ON vendors (id)"}},
      {"models",
       {kId, kHash, {"name", "TEXT NOT NULL DEFAULT ''"}, kVendorId, kPublished, kDbVersion,
        kData},
       {"CREATE UNIQUE INDEX IF NOT EXISTS models_id ON models (id)",
        "CREATE INDEX IF NOT EXISTS models_vendor ON models (vendor_id)"}},
      {"formats",
       {kId, kHash, kVendorId, {"revision", "INTEGER NOT NULL DEFAULT 1"}, kDbVersion, kData},
       {"CREATE UNIQUE INDEX IF NOT EXISTS formats_id ON formats (id)"}},
      {"profiles",
       {kId,
        kHash,
        {"caption", "TEXT NOT NULL DEFAULT ''"},
        kVendorId,
        {"model_id", "TEXT NOT NULL DEFAULT ''"},
        {"format_id", "TEXT NOT NULL DEFAULT ''"},
        {"revision", "INTEGER NOT NULL DEFAULT 0"},
        kPublished,
        {"is_photo_enabled", "INTEGER NOT NULL DEFAULT 1"},
        {"is_video_enabled", "INTEGER NOT NULL DEFAULT 1"},
        kDbVersion,
        {"updated_at", "INTEGER NOT NULL DEFAULT 0"},
        kData},
       {"CREATE UNIQUE INDEX IF NOT EXISTS profiles_id ON profiles (id)",
        "CREATE INDEX IF NOT EXISTS profiles_hash ON profiles (hash)",
        "CREATE INDEX IF NOT EXISTS profiles_model ON profiles (vendor_id, model_id)"}},
  };
  return tables;
}

std::vector<std::uint8_t> packed(const auto& record) {
  return common::profile::pack(nlohmann::json(record));
}

void bind_blob(SQLite::Statement& statement, int index, const std::vector<std::uint8_t>& bytes) {
  // This bind overload copies the bytes, which the callers rely on: they pass the temporary from
  // packed(), and it is gone before exec() runs.
  statement.bind(index, bytes.data(), static_cast<int>(bytes.size()));
}

// Runs the selection and reads each row's data column (column 0) into a Record; a row whose
// document is not a record is skipped and logged. Any other failure gives an empty list,
// never a partial one.
template <typename Record, typename Bind>
std::vector<Record> read_records(store::Database& db, const char* sql, Bind&& bind) {
  // The list is local to the read callback, so an exception midway discards the rows gathered so
  // far and control reaches the empty return at the end.
  try {
    return db.read([&](SQLite::Database& connection) {
      SQLite::Statement select(connection, sql);
      bind(select);
      std::vector<Record> records;
      while (select.executeStep()) {
        // A document that decodes but does not fit Record comes back as an error value and costs
        // one row; data that cannot be decoded throws and ends the whole read.
        auto record = store::record_from_column<Record>(select.getColumn(0));
        if (record) {
          records.push_back(std::move(*record));
        } else {
          log(1, " **** camera::ProfileStorage row skipped: %s", record.error().message().c_str());
        }
      }
      return records;
    });
  } catch (const std::exception& e) {
    log(1, " **** camera::ProfileStorage Error: %s %s:%i", e.what(), __FILE_NAME__, __LINE__);
  } catch (...) {
    log(1, " **** camera::ProfileStorage Error: %s", "unknown");
  }
  return {};
}

}  // namespace

// An explicit test_mode option wins over the environment, although the environment function is
// called either way because value_or takes an evaluated argument.
ProfileStorage::ProfileStorage(std::string path, store::StoreOptions options)
    : test_mode_(options.test_mode.value_or(store::test_mode_from_env())),
      db_(std::move(path), options.read_only, schema()) {}

// Prepares one statement per table and reuses it for each record. Nothing is deleted here: a
// stored vendor, model or format whose id is missing from the references keeps its row, and an
// empty list leaves its table as it was.
Error ProfileStorage::update_references(const vantrell::camera::References& references) {
  std::unique_lock lock(mutex_);
  return store::write_transaction(db_, [&](SQLite::Database& db) {
    SQLite::Statement vendor(
        db, store::upsert_statement(
                "vendors", {"id", "hash", "name", "is_published", "db_version", "data"}, "id"));
    for (const auto& v : references.vendors) {
      // The values follow the column list given to upsert_statement: five are bound here, with the
      // literal 1 as is_published, so the blob takes parameter 6. SQLite counts parameters from 1.
      SQLite::bind(vendor, v.id, fnv1a64_signed(v.id), v.name, 1, store::kDataVersion);
      bind_blob(vendor, 6, packed(v));
      vendor.exec();
      // SQLite refuses new bindings on a statement that has been stepped and not reset. Reset
      // keeps the old bindings, so each pass must bind every parameter again.
      vendor.reset();
    }
    SQLite::Statement model(
        db, store::upsert_statement(
                "models",
                {"id", "hash", "name", "vendor_id", "is_published", "db_version", "data"}, "id"));
    for (const auto& m : references.models) {
      SQLite::bind(model, m.id, fnv1a64_signed(m.id), m.name, m.vendor_id, 1,
                   store::kDataVersion);
      // The extra vendor_id column moves data to parameter 7; a column added to the list before
      // data shifts this index too.
      bind_blob(model, 7, packed(m));
      model.exec();
      model.reset();
    }
    SQLite::Statement format(
        db, store::upsert_statement(
                "formats", {"id", "hash", "vendor_id", "revision", "db_version", "data"}, "id"));
    for (const auto& f : references.formats) {
      // Five values again, but the fourth is the revision, and there is no published flag to bind.
      SQLite::bind(format, f.id, fnv1a64_signed(f.id), f.vendor_id, f.revision,
                   store::kDataVersion);
      bind_blob(format, 6, packed(f));
      format.exec();
      format.reset();
    }
  });
}

Error ProfileStorage::update_profile(const vantrell::camera::ProfileInfo& p) {
  std::unique_lock lock(mutex_);
  return store::write_transaction(db_, [&](SQLite::Database& db) {
    SQLite::Statement upsert(
        db, store::upsert_statement("profiles",
                                    {"id", "hash", "caption", "vendor_id", "model_id",
                                     "format_id", "revision", "is_published", "is_photo_enabled",
                                     "is_video_enabled", "db_version", "updated_at", "data"},
                                    "id"));
    // Twelve values come before the blob at 13. Unlike the reference rows, the published flag
    // comes from the record, so an unpublished profile is stored but stays hidden from reads
    // outside test mode.
    SQLite::bind(upsert, p.id, fnv1a64_signed(p.id), p.caption, p.vendor_id, p.model_id,
                 p.format_id, p.revision, p.is_published ? 1 : 0, p.is_photo_enabled ? 1 : 0,
                 p.is_video_enabled ? 1 : 0, store::kDataVersion,
                 static_cast<std::int64_t>(p.updated_at));
    bind_blob(upsert, 13, packed(p));
    upsert.exec();
  });
}

nonstd::expected<vantrell::camera::ProfileInfo, Error> ProfileStorage::get_profile(
    const std::string& id, std::int32_t db_version) {
  std::unique_lock lock(mutex_);
  try {
    return db_.read([&](SQLite::Database& db) -> nonstd::expected<vantrell::camera::ProfileInfo, Error> {
      // The hash can be looked up through its index, and the id comparison then tells apart ids
      // that share a hash. For an unpublished row the filter is 0 OR 0 outside test mode, which
      // rejects it, and 0 OR 1 in test mode, which lets it through.
      SQLite::Statement select(db,
                               "SELECT data FROM profiles WHERE hash = ? AND id = ? AND "
                               "(is_published = 1 OR ?) AND db_version >= ? LIMIT 1");
      SQLite::bind(select, fnv1a64_signed(id), id, test_mode_ ? 1 : 0, db_version);
      // An unpublished or too old profile also ends here, so the caller cannot tell it from an
      // unknown id.
      if (!select.executeStep())
        return nonstd::make_unexpected(Error(602, "Camera profile has not been found..."));
      // A decoding error returned as a value passes through with its own code; only exceptions
      // become 400 below.
      return store::record_from_column<vantrell::camera::ProfileInfo>(select.getColumn(0));
    });
  } catch (const std::exception& e) {
    return nonstd::make_unexpected(Error(400, e.what()));
  }
}

std::vector<std::string> ProfileStorage::get_profiles() {
  std::unique_lock lock(mutex_);
  try {
    return db_.read([&](SQLite::Database& db) {
      // Only the id column is read, so a profile whose document cannot be decoded is still listed,
      // and get_profile then fails for it.
      SQLite::Statement select(db, "SELECT id FROM profiles WHERE (is_published = 1 OR ?) ORDER BY id");
      select.bind(1, test_mode_ ? 1 : 0);
      std::vector<std::string> ids;
      while (select.executeStep()) ids.push_back(select.getColumn(0).getString());
      return ids;
    });
  } catch (const std::exception& e) {
    log(1, " **** camera::ProfileStorage Error: %s %s:%i", e.what(), __FILE_NAME__, __LINE__);
  }
  return {};
}

std::vector<vantrell::camera::Vendor> ProfileStorage::get_vendors() {
  std::unique_lock lock(mutex_);
  // Sorting uses the name column with SQLite's default byte comparison, so "Zeta" comes before
  // "alpha".
  return read_records<vantrell::camera::Vendor>(
      db_, "SELECT data FROM vendors WHERE (is_published = 1 OR ?) ORDER BY name",
      [&](SQLite::Statement& s) { s.bind(1, test_mode_ ? 1 : 0); });
}

std::vector<vantrell::camera::Model> ProfileStorage::get_models(const std::string& vendor_id) {
  std::unique_lock lock(mutex_);
  // The flag is bound first because its placeholder comes first in the text. A vendor without
  // models gives an empty list, as a failure does; only the log tells them apart.
  return read_records<vantrell::camera::Model>(
      db_,
      "SELECT data FROM models WHERE (is_published = 1 OR ?) AND vendor_id = ? ORDER BY name",
      [&](SQLite::Statement& s) { SQLite::bind(s, test_mode_ ? 1 : 0, vendor_id); });
}

std::vector<vantrell::camera::ProfileInfo> ProfileStorage::get_model_profiles(
    const std::string& vendor_id, const std::string& model_id, std::int32_t min_db_version) {
  std::unique_lock lock(mutex_);
  return read_records<vantrell::camera::ProfileInfo>(
      db_,
      "SELECT data FROM profiles WHERE (is_published = 1 OR ?) AND vendor_id = ? AND "
      "model_id = ? AND is_video_enabled = 1 AND db_version >= ? ORDER BY caption",
      [&](SQLite::Statement& s) {
        // Four values for four placeholders in text order. The video condition is fixed in the
        // query and holds in test mode too, which lifts only the published filter.
        SQLite::bind(s, test_mode_ ? 1 : 0, vendor_id, model_id, min_db_version);
      });
}

}  // namespace vantrell::platform::camera
