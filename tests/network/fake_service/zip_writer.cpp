/*
 * Builds a ZIP archive in memory through libzip. make_zip opens an archive over a growable buffer
 * source, add registers each entry with it, and zip_close writes everything into that buffer,
 * which read_all then copies out. Corruption is applied last, to the finished bytes, so the
 * checksum libzip recorded still belongs to the unchanged data and no longer matches.
 */
#include "tests/network/fake_service/zip_writer.h"

#include <zip.h>

#include <stdexcept>

namespace vantrell::fake_service {
namespace {

[[noreturn]] void fail(const char* what, zip_t* archive) {
  throw std::runtime_error(std::string("zip: ") + what + ": " + (archive ? zip_strerror(archive) : ""));
}

void add(zip_t* archive, const ZipEntry& entry) {
  // The final 0 leaves the bytes owned by the entry, and libzip reads them only in zip_close, so
  // the entries must stay alive and unchanged until then.
  zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
  if (!source) fail("source", archive);
  const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
  // A successful zip_file_add takes the source over; after a failed one it is still ours to free.
  if (index < 0) {
    zip_source_free(source);
    fail(entry.name.c_str(), archive);
  }
  const auto at = static_cast<zip_uint64_t>(index);
  if (entry.corrupt && zip_set_file_compression(archive, at, ZIP_CM_STORE, 0) != 0) fail("store", archive);
  if (entry.unix_mode != 0 &&
      zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, entry.unix_mode << 16) != 0) {
    fail("attributes", archive);
  }
}

std::string read_all(zip_source_t* source) {
  zip_stat_t stat;
  if (zip_source_open(source) != 0 || zip_source_stat(source, &stat) != 0) throw std::runtime_error("zip: read back");
  std::string bytes(stat.size, '\0');
  const zip_int64_t n = zip_source_read(source, bytes.data(), bytes.size());
  zip_source_close(source);
  if (n != static_cast<zip_int64_t>(bytes.size())) throw std::runtime_error("zip: short read back");
  return bytes;
}

}  // namespace

std::string make_zip(const std::vector<ZipEntry>& entries) {
  // libzip writes no file for an archive without entries: the end record alone.
  if (entries.empty()) return std::string("PK\x05\x06", 4) + std::string(18, '\0');
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) throw std::runtime_error("zip: buffer");
  // A successful zip_close drops the archive's reference to the buffer; this extra one keeps the
  // buffer readable for read_all.
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!archive) {
    zip_source_free(buffer);
    throw std::runtime_error("zip: open");
  }
  try {
    for (const auto& entry : entries) add(archive, entry);
  } catch (...) {
    zip_discard(archive);
    zip_source_free(buffer);
    throw;
  }
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    zip_source_free(buffer);
    throw std::runtime_error("zip: close");
  }
  std::string bytes = read_all(buffer);
  zip_source_free(buffer);
  for (const auto& entry : entries) {
    if (!entry.corrupt) continue;
    const auto at = bytes.find(entry.data);
    // An empty text is found at position 0, so without the first check the archive's leading 'P'
    // would be changed instead.
    if (entry.data.empty() || at == std::string::npos) throw std::runtime_error("zip: corrupt " + entry.name);
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
  }
  return bytes;
}

}  // namespace vantrell::fake_service
