/*
 * Produces the document's JSON text and checks text before it is parsed. On output, the archive
 * fills a buffer and canonical_numbers copies it out, passing numbers with a fraction or an
 * exponent through double_text and layout. On input, safe_json_text scans for limits and number
 * syntax, then applies the same rewrite. Both scans use string_end and number_end to step over
 * whole tokens, so digits inside strings are not taken for numbers.
 */
#include "state/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vantrell::states {

namespace {

// Places the significant digits of value = digits x 10^k in RapidJSON's layout.
std::string layout(std::string digits, int k) {
  const int length = static_cast<int>(digits.size());
  // kk is where the decimal point falls, counted from the first digit. "12" with k = 2 gives
  // "1200.0", "15" with k = -1 gives "1.5", and "1" with k = -6 gives "0.000001". One step
  // smaller, k = -7 makes kk = -6 and the result "1e-7".
  const int kk = length + k;  // 10^(kk-1) <= value < 10^kk
  if (k >= 0 && kk <= 21) return digits + std::string(k, '0') + ".0";
  if (kk > 0 && kk <= 21) return digits.insert(kk, ".");
  if (kk > -6 && kk <= 0) return "0." + std::string(-kk, '0') + digits;
  const std::string exponent = "e" + std::to_string(kk - 1);
  if (length == 1) return digits + exponent;
  return digits.insert(1, ".") + exponent;
}

bool is_number_char(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

bool starts_number(char c) { return c == '-' || (c >= '0' && c <= '9'); }

// The end of the string that opens at text[i].
std::size_t string_end(std::string_view text, std::size_t i) {
  std::size_t end = i + 1;
  while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
  // Text that is cut off inside a string, or just after a backslash, can push end past the size,
  // so the result is limited to it.
  return std::min(end + 1, text.size());
}

// The end of the number that starts at text[i].
std::size_t number_end(std::string_view text, std::size_t i) {
  // Takes the whole run of number characters, valid or not: "1-2" is one token, which
  // is_json_number then refuses.
  std::size_t end = i + 1;
  while (end < text.size() && is_number_char(text[end])) ++end;
  return end;
}

// Whether the token is a JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool is_json_number(std::string_view token) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
    return i - start;
  };
  if (i < token.size() && token[i] == '-') ++i;
  // After a leading 0 no further integer digits are taken, so "01" stops at the 1 and fails the
  // length test at the end.
  if (i < token.size() && token[i] == '0') {
    ++i;
  } else if (digits() == 0) {
    return false;
  }
  if (i < token.size() && token[i] == '.') {
    ++i;
    if (digits() == 0) return false;
  }
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == token.size();
}

bool has_fraction(std::string_view token) { return token.find_first_of(".eE") != std::string::npos; }

// Rewrites the numbers with a fraction or an exponent outside strings; everything else is
// copied as it is.
std::string canonical_numbers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      const std::size_t end = string_end(text, i);
      out.append(text.substr(i, end - i));
      i = end;
    } else if (starts_number(c)) {
      const std::size_t end = number_end(text, i);
      const std::string token(text.substr(i, end - i));
      // Integers are copied as text, because a double cannot hold every 64-bit value:
      // 14695981039346656037 would come back changed. The "-" of "-Infinity" is a token without a
      // fraction and is copied too.
      out += has_fraction(token) ? double_text(std::strtod(token.c_str(), nullptr)) : token;
      i = end;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

[[noreturn]] void refuse(const std::string& what, std::size_t at) {
  throw cereal::Exception(what + " at offset " + std::to_string(at));
}

}  // namespace

std::string safe_json_text(std::string_view text) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      i = string_end(text, i);
    } else if (starts_number(c)) {
      const std::size_t end = number_end(text, i);
      const std::string token(text.substr(i, end - i));
      // Tested before the messages that quote the token, which keeps the quoted text short.
      if (token.size() > kMaxNumberText) {
        refuse("Number longer than " + std::to_string(kMaxNumberText) + " characters", i);
      }
      // "-Infinity" arrives as the token "-" followed by 'I'; without this test it would be
      // reported as malformed.
      if (end < text.size() && (text[end] == 'N' || text[end] == 'I')) refuse("Non-finite number", i);
      if (!is_json_number(token)) refuse("Malformed number (" + token + ")", i);
      if (has_fraction(token)) {
        const double value = std::strtod(token.c_str(), nullptr);
        // strtod turns 1e999 into infinity, which fails this test, as does 1e39, since the largest
        // float is about 3.4e38. The negated form would refuse NaN as well.
        if (!(std::fabs(value) <= std::numeric_limits<float>::max())) {
          refuse("Number out of range (" + token + ")", i);
        }
      }
      i = end;
    } else if (c == 'N' || c == 'I') {
      // JSON's own words, true, false and null, are lower case, so these capitals cannot begin a
      // valid value.
      refuse("Non-finite number", i);
    } else {
      if (c == '[' || c == '{') {
        // The 64th open level passes and the 65th is refused. Only the depth is counted; whether
        // the brackets match is left to the parser.
        if (++depth > kMaxNesting) refuse("Nesting deeper than " + std::to_string(kMaxNesting), i);
      } else if (c == ']' || c == '}') {
        --depth;
      }
      ++i;
    }
  }
  // RapidJSON's full-precision path misreads some valid forms (a zero significand with a large
  // exponent); the writer's own form of each value is safe.
  return canonical_numbers(text);
}

cereal::JSONOutputArchive::Options document_options() {
  return cereal::JSONOutputArchive::Options(
      324, cereal::JSONOutputArchive::Options::IndentChar::space, 4);
}

std::string double_text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  // Uses signbit because -0.0 < 0 is false and a negative zero has to keep its sign.
  const std::string sign = std::signbit(value) ? "-" : "";
  value = std::fabs(value);
  if (value == 0.0) return sign + "0.0";
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = scientific.find('e');
  std::string digits(1, scientific[0]);
  // With a single digit, as in "5e+00", there is no point and e is 1. Otherwise the digits behind
  // the point are added.
  if (e > 1) digits.append(scientific.substr(2, e - 2));
  const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
  // Moves the point behind the last digit: 1.25e-03 gives the digits "125" and the exponent -3, so
  // k = -3 - 3 + 1 = -5 and layout returns "0.00125".
  return sign + layout(digits, exponent - static_cast<int>(digits.size()) + 1);
}

void write_json(std::ostream& stream, const std::function<void(OutputArchive&)>& write) {
  std::ostringstream buffer;
  try {
    // The archive closes its open object in its destructor. It therefore lives inside the try
    // block, so that it is gone before the buffer is read, both after success and in the handler.
    OutputArchive ar(buffer, document_options());
    write(ar);
  } catch (...) {
    stream << canonical_numbers(buffer.str());
    throw;
  }
  stream << canonical_numbers(buffer.str());
}

std::string json_text(const std::function<void(OutputArchive&)>& write) {
  std::ostringstream out;
  write_json(out, write);
  return out.str();
}

}  // namespace vantrell::states
