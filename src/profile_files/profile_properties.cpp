#include "src/profile_files/profile_properties.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <string>

namespace vantrell::profile_files {
namespace {

template <typename T>
std::optional<T> parse_whole(std::string_view text) {
  T value{};
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  if (begin == end || (*begin == '-' && begin != text.data())) return std::nullopt;
  const auto [at, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || at != end) return std::nullopt;
  return value;
}

template <typename T, typename Parse>
T typed_property(const XmpProperties& properties, std::string_view name, T fallback, Parse parse) {
  const auto text = find_property(properties, name);
  const std::optional<T> value = text ? parse(*text) : std::nullopt;
  return value.value_or(fallback);
}

}  // namespace

std::optional<std::string> find_property(const XmpProperties& properties, std::string_view name) {
  const auto it = properties.find(std::string(name));
  if (it == properties.end()) return std::nullopt;
  return it->second;
}

std::string text_property(const XmpProperties& properties, std::string_view name) {
  return find_property(properties, name).value_or("");
}

std::int32_t int_property(const XmpProperties& properties, std::string_view name, std::int32_t fallback) {
  return typed_property(properties, name, fallback, parse_int32);
}

float float_property(const XmpProperties& properties, std::string_view name, float fallback) {
  return typed_property(properties, name, fallback, parse_float);
}

std::int64_t time_property(const XmpProperties& properties, std::string_view name, std::int64_t fallback) {
  return typed_property(properties, name, fallback, parse_utc_time);
}

bool flag_property(const XmpProperties& properties, std::string_view name) {
  return find_property(properties, name) == "True";
}

std::optional<std::int64_t> parse_integer(std::string_view text) { return parse_whole<std::int64_t>(text); }

std::optional<std::int32_t> parse_int32(std::string_view text) { return parse_whole<std::int32_t>(text); }

std::optional<float> parse_float(std::string_view text) { return parse_whole<float>(text); }

std::optional<std::int64_t> parse_utc_time(std::string_view text) {
  std::tm parts{};
  int used = 0;
  const std::string copy(text);
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &parts.tm_year, &parts.tm_mon,
                  &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &used) != 6) {
    return std::nullopt;
  }
  const std::string_view rest = text.substr(static_cast<std::size_t>(used));
  if (used != 19 || !(rest.empty() || rest == "Z")) return std::nullopt;
  if (parts.tm_mon < 1 || parts.tm_mon > 12 || parts.tm_mday < 1 || parts.tm_mday > 31 ||
      parts.tm_hour > 23 || parts.tm_min > 59 || parts.tm_sec > 60) {
    return std::nullopt;
  }
  parts.tm_year -= 1900;
  parts.tm_mon -= 1;
  return static_cast<std::int64_t>(::timegm(&parts));
}

std::string format_utc_time(std::int64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  ::gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace vantrell::profile_files
