/*
 * Turns property texts into typed values and converts between UTC time texts and seconds. The
 * typed getters share one helper that looks up the text, runs a parser and uses the fall-back when
 * either step gives nothing. The parsers accept a text only as a whole, so trailing characters
 * make it invalid instead of being ignored.
 */
#include "src/profile_files/profile_properties.h"

#include <charconv>
#include <cmath>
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
  // std::from_chars takes a minus but no plus, so a plus is skipped by hand. The next test refuses
  // "+-5", which would otherwise be read as -5.
  if (begin != end && *begin == '+') ++begin;
  if (begin == end || (*begin == '-' && begin != text.data())) return std::nullopt;
  const auto [at, error] = std::from_chars(begin, end, value);
  // Overflow is reported through error: "2147483648" gives nothing as a 32-bit integer. The test
  // on at refuses leftovers, as in "12 ".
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
  // The map's default comparison works on std::string only, so the view has to be copied into a
  // key.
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
  // An empty optional never equals a text, so an absent property is false; so is "true" in lower
  // case.
  return find_property(properties, name) == "True";
}

std::optional<std::int64_t> parse_integer(std::string_view text) { return parse_whole<std::int64_t>(text); }

std::optional<std::int32_t> parse_int32(std::string_view text) { return parse_whole<std::int32_t>(text); }

std::optional<float> parse_float(std::string_view text) {
  // std::from_chars also reads "nan" and "inf", so these have to be refused separately.
  const std::optional<float> value = parse_whole<float>(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<std::int64_t> parse_utc_time(std::string_view text) {
  // YYYY-MM-DDThh:mm:ss with an optional Z; every field is exactly its digits.
  constexpr std::string_view kPattern = "dddd-dd-ddTdd:dd:dd";
  if (text.size() == kPattern.size() + 1 && text.back() == 'Z') text.remove_suffix(1);
  if (text.size() != kPattern.size()) return std::nullopt;
  // A 'd' stands for any digit and other characters for themselves. The length was checked first,
  // so the indexes here and the fixed offsets in field stay within the text.
  for (std::size_t i = 0; i < kPattern.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) return std::nullopt;
  }
  const auto field = [&](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const int year = field(0, 4), month = field(5, 2), day = field(8, 2);
  const int hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
  // The month has to be in range before it is used as an index into kDays.
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2024 and 2000 are leap years, 2023 and 1900 are not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
#if defined(VANTRELL_FUZZ_BUILD) && defined(VANTRELL_FUZZ_BREAK_DATES)
  constexpr bool kCheckDays = false;  // broken on purpose, for scripts/fuzz --break
#else
  constexpr bool kCheckDays = true;
#endif
  // timegm doesn't refuse an impossible day but carries it over, turning 31 April into 1 May. With
  // the check on, 29 February is held against 28 + 1 in 2024 and against 28 in 2023.
  if (kCheckDays && day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  // timegm reads the parts as UTC; mktime would apply the local time zone.
  return static_cast<std::int64_t>(::timegm(&parts));
}

std::string format_utc_time(std::int64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  ::gmtime_r(&time, &parts);
  char text[48];
  // The long long constant widens the sum, so a very large tm_year can't overflow int. 0 seconds
  // gives "1970-01-01T00:00:00Z"; a year above 9999 takes more digits and is then refused by
  // parse_utc_time.
  std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02dZ", 1900LL + parts.tm_year,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

}  // namespace vantrell::profile_files
