/*
 * Stores profile fields in a PNG's XMP packet through Exiv2 and reads them back. Writing builds
 * new XMP data from the fields, puts it in place of the image's own and returns the image's bytes.
 * Reading walks the properties of the profile namespace and accepts them only when the stored
 * payload count matches the array. Both entry points run ensure_xmp_toolkit first, because the
 * property keys need the registered prefix. On failure they differ: reading returns nothing,
 * writing throws.
 */
#include "src/profile_files/xmp_packet.h"

#include <mutex>
#include <stdexcept>

#include "src/profile_files/profile_properties.h"

// Exiv2 0.27 hands images out as std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace vantrell::profile_files {
namespace {

// The XMP toolkit is set up once per process, with a lock it takes around every call,
// since profile files are read on several threads.
void ensure_xmp_toolkit() {
  // Static, because the toolkit keeps the pointer and uses the lock for the rest of the process.
  // Recursive, so a thread that already holds it can take it again.
  static std::recursive_mutex toolkit_lock;
  static std::once_flag once;
  // If the lambda throws, call_once leaves the flag unset and the next call tries the set-up
  // again.
  std::call_once(once, [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    const auto lock = [](void* data, bool lock_it) {
      auto* mutex = static_cast<std::recursive_mutex*>(data);
      if (lock_it) {
        mutex->lock();
      } else {
        mutex->unlock();
      }
    };
    if (!Exiv2::XmpParser::initialize(lock, &toolkit_lock)) {
      throw std::runtime_error("the XMP toolkit could not be initialised");
    }
    Exiv2::XmpProperties::registerNs(kXmpNamespace, kXmpPrefix);
  });
}

// Gives the key form Exiv2 expects, so "lutCount" becomes "Xmp.vntr.lutCount".
std::string key_of(const std::string& name) {
  return std::string("Xmp.") + kXmpPrefix + "." + name;
}

// A name the writer accepts: a letter or '_', then letters, digits or '_'.
void check_property_name(const std::string& name) {
  const auto is_first = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  const auto is_next = [&](char c) { return is_first(c) || (c >= '0' && c <= '9'); };
  bool valid = !name.empty() && is_first(name[0]);
  for (std::size_t i = 1; valid && i < name.size(); ++i) valid = is_next(name[i]);
  if (!valid) throw std::invalid_argument("invalid property name: " + name);
  // A property with one of these names would share its key with the count or the array that
  // write_xmp_fields adds itself.
  if (name == kPayloadCountName || name == kPayloadsName) {
    throw std::invalid_argument("reserved property name: " + name);
  }
}

std::optional<XmpFields> fields_of(const Exiv2::XmpData& xmp) {
  XmpFields fields;
  std::optional<std::int64_t> count;
  for (const auto& datum : xmp) {
    if (Exiv2::XmpProperties::ns(datum.groupName()) != kXmpNamespace) continue;
    const std::string name = datum.tagName();
    if (name == kPayloadCountName) {
      count = parse_integer(datum.toString());
      if (!count) return std::nullopt;
    } else if (name == kPayloadsName) {
      if (datum.typeId() != Exiv2::xmpSeq) return std::nullopt;
      for (long i = 0; i < datum.count(); ++i) fields.payloads.push_back(datum.toString(i));
    } else if (datum.typeId() == Exiv2::xmpText) {
      fields.properties[name] = datum.toString();
    }
  }
  // A count of 3 with two array entries gives nothing, and so does a missing count. A count of 0
  // without an array is valid, because the writer leaves the array out when there are no payloads.
  if (!count || *count < 0 || static_cast<std::uint64_t>(*count) != fields.payloads.size()) {
    return std::nullopt;
  }
  return fields;
}

}  // namespace

std::optional<XmpFields> read_xmp_fields(std::span<const std::uint8_t> png) {
  try {
    ensure_xmp_toolkit();
    auto image = Exiv2::ImageFactory::open(png.data(), static_cast<long>(png.size()));
    if (!image.get() || image->imageType() != Exiv2::ImageType::png) return std::nullopt;
    image->readMetadata();
    return fields_of(image->xmpData());
  } catch (const std::exception&) {
    // A failed toolkit set-up ends here too, so the caller gets the same empty result as for an
    // image without profile fields.
    return std::nullopt;
  }
}

Bytes write_xmp_fields(std::span<const std::uint8_t> png, const XmpFields& fields) {
  ensure_xmp_toolkit();
  for (const auto& [name, text] : fields.properties) {
    check_property_name(name);
    // Exiv2 takes a leading "type=" as an array type, so such a text would not come back.
    if (text.starts_with("type=")) throw std::invalid_argument("property text may not begin with \"type=\": " + name);
  }
  try {
    Exiv2::XmpData xmp;
    for (const auto& [name, text] : fields.properties) xmp[key_of(name)] = text;
    xmp[key_of(kPayloadCountName)] = std::to_string(fields.payloads.size());
    if (!fields.payloads.empty()) {
      Exiv2::XmpArrayValue payloads(Exiv2::xmpSeq);
      // Each read call appends one element, which keeps the payloads in order.
      for (const auto& sealed : fields.payloads) payloads.read(sealed);
      xmp.add(Exiv2::XmpKey(key_of(kPayloadsName)), &payloads);
    }
    auto image = Exiv2::ImageFactory::open(png.data(), static_cast<long>(png.size()));
    if (!image.get() || image->imageType() != Exiv2::ImageType::png) {
      throw std::runtime_error("not a PNG image");
    }
    // Loads the metadata the image already has, so that only the XMP is replaced and the rest is
    // written back.
    image->readMetadata();
    image->setXmpData(xmp);
    image->writeMetadata();
    auto& io = image->io();
    // Back to the start, so that the read below covers the whole image.
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf data = io.read(static_cast<long>(io.size()));
    return Bytes(data.pData_, data.pData_ + data.size_);
  } catch (const Exiv2::AnyError& e) {
    throw std::runtime_error(std::string("XMP packet could not be written: ") + e.what());
  }
}

}  // namespace vantrell::profile_files

#pragma GCC diagnostic pop
