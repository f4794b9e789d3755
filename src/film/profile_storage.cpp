/*
 * Keeps profiles in an SQLite table where a changed profile adds a row and retires the id's
 * previous one. A write compares the profile with the current row, retires that row, inserts the
 * new one and ranks the ids again, all in one transaction. Lookups narrow by the id's hash and
 * then compare the id itself, since hashes can collide. The public operations here take a mutex
 * that is not recursive, so they must not call one another; the helpers expect their caller to
 * hold it.
 */
#include "src/film/profile_storage.h"

#include <exception>
#include <utility>

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/VariadicBind.h>

#include "common/hash.h"
#include "common/log.h"
#include "src/common/profile/msgpack.h"

namespace vantrell::platform::film {

namespace {

// The index on hash and is_actual serves lookups of one id; the one on is_actual and id serves the
// ordered listing and the ranking.
const std::vector<store::Table>& schema() {
  static const std::vector<store::Table> tables{
      {"profiles",
       {{"id", "TEXT NOT NULL DEFAULT ''"},
        {"hash", "INTEGER NOT NULL DEFAULT 0"},
        {"revision", "INTEGER NOT NULL DEFAULT 0"},
        {"is_actual", "INTEGER NOT NULL DEFAULT 0"},
        {"is_published", "INTEGER NOT NULL DEFAULT 0"},
        {"is_photo_enabled", "INTEGER NOT NULL DEFAULT 1"},
        {"is_video_enabled", "INTEGER NOT NULL DEFAULT 1"},
        {"db_version", "INTEGER NOT NULL DEFAULT 0"},
        {"ordered_index", "INTEGER NOT NULL DEFAULT -1"},
        {"updated_at", "INTEGER NOT NULL DEFAULT 0"},
        {"data", "BLOB NOT NULL DEFAULT x''"}},
       {"CREATE INDEX IF NOT EXISTS profiles_hash ON profiles (hash, is_actual)",
        "CREATE INDEX IF NOT EXISTS profiles_actual_id ON profiles (is_actual, id)"}},
  };
  return tables;
}

// Rewrites ordered_index of every row (see the class comment).
void renumber(SQLite::Database& db) {
  db.exec("UPDATE profiles SET ordered_index = -1 WHERE is_actual = 0 AND ordered_index <> -1");
  // DENSE_RANK starts at 1 and gives equal ids the same rank, so current ids a, b, b, c become 0,
  // 1, 1, 2. The last condition skips rows whose rank is already right, so an id added at the end
  // rewrites no earlier row.
  db.exec(
      "UPDATE profiles SET ordered_index = ranked.position FROM "
      "(SELECT rowid AS row, DENSE_RANK() OVER (ORDER BY id) - 1 AS position "
      "FROM profiles WHERE is_actual = 1) AS ranked "
      "WHERE profiles.rowid = ranked.row AND profiles.ordered_index <> ranked.position");
}

// Whether a profile with these stored values must be written again.
bool needs_write(SQLite::Database& db, const common::profile::ProfileInfo& profile) {
  SQLite::Statement current(db,
                            "SELECT revision, db_version, is_published FROM profiles "
                            "WHERE hash = ? AND id = ? AND is_actual = 1 "
                            "ORDER BY revision DESC LIMIT 1");
  SQLite::bind(current, fnv1a64_signed(profile.id), profile.id);
  if (!current.executeStep()) return true;
  // A current row at revision 5 stops an incoming 5 or 4 and lets 6 through. An older data version
  // or a changed publish flag lets even 4 through. A change in the photo or video flag alone does
  // not count; it needs a higher revision or force.
  return current.getColumn(0).getInt() < profile.revision ||
         current.getColumn(1).getInt() < store::kDataVersion ||
         (current.getColumn(2).getInt() != 0) != profile.is_published;
}

}  // namespace

ProfileStorage::ProfileStorage(std::string path, std::string name, store::StoreOptions options)
    : name_(std::move(name)),
      test_mode_(options.test_mode.value_or(store::test_mode_from_env())),
      video_only_(options.video_only),
      db_(std::move(path), options.read_only, schema()) {
  if (db_.is_read_only()) return;
  // A failed ranking is only logged; construction still completes.
  if (const Error e = store::write_transaction(db_, renumber))
    log(1, " **** ProfileStorage[%s] Error: %s", name_.c_str(), e.message().c_str());
}

Error ProfileStorage::update_profile(const common::profile::ProfileInfo& profile, bool force) {
  std::unique_lock lock(mutex_);
  return store::write_transaction(db_, [&](SQLite::Database& db) {
    if (!force && !needs_write(db, profile)) return;
    const std::int64_t hash = fnv1a64_signed(profile.id);
    // Retiring must come before the insert: afterwards the UPDATE would match the new row too and
    // leave the id with no current row.
    SQLite::Statement retire(db,
                             "UPDATE profiles SET is_actual = 0, ordered_index = -1 "
                             "WHERE hash = ? AND id = ? AND is_actual = 1");
    SQLite::bind(retire, hash, profile.id);
    retire.exec();
    SQLite::Statement insert(
        db,
        "INSERT INTO profiles (id, hash, revision, is_actual, is_published, is_photo_enabled, "
        "is_video_enabled, db_version, ordered_index, updated_at, data) "
        "VALUES (?, ?, ?, 1, ?, ?, ?, ?, -1, ?, ?)");
    SQLite::bind(insert, profile.id, hash, profile.revision, profile.is_published ? 1 : 0,
                 profile.is_photo_enabled ? 1 : 0, profile.is_video_enabled ? 1 : 0,
                 store::kDataVersion, static_cast<std::int64_t>(profile.updated_at));
    const auto data = common::profile::pack(nlohmann::json(profile));
    // The blob is parameter 9 because the values above fill 1 to 8; is_actual and ordered_index
    // are literals in the statement and take no number.
    insert.bind(9, data.data(), static_cast<int>(data.size()));
    insert.exec();
    // The new row still has rank -1 here, so the ranking belongs in the same transaction.
    renumber(db);
  });
}

nonstd::expected<common::profile::ProfileInfo, Error> ProfileStorage::get_profile(
    const std::string& id, std::int32_t db_version) {
  std::unique_lock lock(mutex_);
  try {
    return db_.read([&](SQLite::Database& db) -> nonstd::expected<common::profile::ProfileInfo, Error> {
      SQLite::Statement select(db,
                               "SELECT data FROM profiles WHERE hash = ? AND id = ? AND "
                               "is_actual = 1 AND db_version >= ? ORDER BY revision DESC LIMIT 1");
      SQLite::bind(select, fnv1a64_signed(id), id, db_version);
      if (!select.executeStep())
        return nonstd::make_unexpected(Error(602, "Film profile has not been found..."));
      return store::record_from_column<common::profile::ProfileInfo>(select.getColumn(0));
    });
  } catch (const std::exception& e) {
    const std::string text = " **** ProfileStorage[" + name_ + "] Error: " + e.what() + " " +
                             __FILE_NAME__ + ":" + std::to_string(__LINE__);
    return nonstd::make_unexpected(Error(400, text));
  } catch (...) {
    return nonstd::make_unexpected(Error(400, "unknown"));
  }
}

std::vector<std::string> ProfileStorage::get_profiles(std::int32_t) {
  std::unique_lock lock(mutex_);
  try {
    return db_.read([&](SQLite::Database& db) {
      SQLite::Statement select(db,
                               "SELECT DISTINCT id FROM profiles WHERE is_actual = 1 AND "
                               "(is_published = 1 OR ?) AND (is_video_enabled = 1 OR NOT ?) "
                               "ORDER BY id");
      // A bound 1 makes the first condition true for each row, so test mode lists unpublished ids
      // too. A bound 0 makes NOT ? true, so the video flag counts only in a video-only store.
      SQLite::bind(select, test_mode_ ? 1 : 0, video_only_ ? 1 : 0);
      std::vector<std::string> ids;
      while (select.executeStep()) ids.push_back(select.getColumn(0).getString());
      return ids;
    });
  } catch (const std::exception& e) {
    log(1, " **** ProfileStorage[%s] Error: %s", name_.c_str(), e.what());
  }
  return {};
}

// The rank counts unpublished ids too, so it is not a position in get_profiles. With a unpublished
// and b and c published, c has index 2 but stands at position 1 in the list outside test mode.
std::int32_t ProfileStorage::get_profile_index(const std::string& id) {
  std::unique_lock lock(mutex_);
  try {
    return db_.read([&](SQLite::Database& db) {
      SQLite::Statement select(db,
                               "SELECT ordered_index FROM profiles WHERE hash = ? AND id = ? AND "
                               "is_actual = 1 LIMIT 1");
      SQLite::bind(select, fnv1a64_signed(id), id);
      return select.executeStep() ? select.getColumn(0).getInt() : -1;
    });
  } catch (const std::exception&) {
  }
  return -1;
}

}  // namespace vantrell::platform::film
