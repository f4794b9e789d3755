/*
 * Turns the text of a describe listing into parameter records and reports how two lists of them
 * differ. The parser goes line by line, tells nesting by the number of leading blanks and
 * remembers the group opened last, so the order of lines matters. The comparison pairs parameters
 * by name, checks place and fields for each pair, then looks through the described list for extra
 * and repeated names. Both halves work on plain strings and keep no state between calls.
 */
#include "tests/ofx/plugin/describe_table.h"

#include <algorithm>
#include <sstream>

namespace vantrell::ofx::testing {
namespace {

// The quoted text at `from` (the opening quote), its backslash escapes kept.
std::string quoted_at(const std::string& line, std::size_t from) {
  std::string text;
  // A backslash is copied together with the character after it, so an escaped quote does not end
  // the text. Without a closing quote the text runs to the end of the line.
  for (std::size_t i = from + 1; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) text += line[i++];
    text += line[i];
  }
  return text;
}

std::vector<std::string> split_list(const std::string& list) {
  std::vector<std::string> items;
  std::istringstream in(list);
  for (std::string item; std::getline(in, item, ',');) {
    // An item of blanks only finds no other character, so erase clears it whole and it is dropped
    // below.
    item.erase(0, item.find_first_not_of(' '));
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

DescribedParam parse_param(const std::string& line, const std::string& group) {
  DescribedParam param;
  std::istringstream words(line);
  words >> param.kind >> param.name;
  param.group = group;
  const std::size_t label = line.find('"');
  if (label != std::string::npos) param.label = quoted_at(line, label);
  // Without a label the search position wraps round to 0 and finds no quote either, so the rest
  // stays empty and no default is read.
  const std::size_t after_label = line.find('"', label + 1);
  const std::string rest = after_label == std::string::npos ? "" : line.substr(after_label + 1);
  if (rest.starts_with(" default ")) {
    // The marker is 9 characters long, so the value starts at 9 and ends at the next blank: "
    // default 0.5 enabled" gives 0.5.
    const std::size_t end = rest.find(' ', 9);
    param.default_value = rest.substr(9, end == std::string::npos ? std::string::npos : end - 9);
  }
  return param;
}

std::string field_diff(const DescribedParam& e, const DescribedParam& a) {
  std::string out;
  const auto field = [&](const char* what, const std::string& expected, const std::string& actual) {
    if (!expected.empty() && expected != actual) {
      out += "  " + e.name + ": " + what + " expected \"" + expected + "\", described \"" + actual + "\"\n";
    }
  };
  field("group", e.group, a.group);
  field("kind", e.kind, a.kind);
  field("label", e.label, a.label);
  field("default", e.default_value, a.default_value);
  return out;
}

}  // namespace

DescribedEffect parse_describe_listing(const std::string& listing) {
  DescribedEffect effect;
  std::istringstream lines(listing);
  bool in_context = false;
  std::string group;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("context ")) {
      // A second context line ends the parse, so parameters repeated for later contexts are not
      // added.
      if (in_context) break;
      in_context = true;
      continue;
    }
    if (!in_context || line.starts_with("  clip ")) continue;
    if (line.starts_with("  page ")) {
      const std::size_t open = line.find("children [");
      const std::size_t close = line.find(']', open);
      // The marker is 10 characters long: in "children [a, b]" the bracket closes at 14, which
      // leaves 14 - 10 = 4 characters, "a, b".
      if (open != std::string::npos) effect.page_children = split_list(line.substr(open + 10, close - open - 10));
      continue;
    }
    // Four blanks must be tested before two, since such a line also starts with two.
    if (line.starts_with("    ")) {
      effect.params.push_back(parse_param(line.substr(4), group));
    } else if (line.starts_with("  ")) {
      effect.params.push_back(parse_param(line.substr(2), ""));
      // A page-level parameter that is not a group closes the open group.
      group = effect.params.back().kind == "group" ? effect.params.back().name : "";
    }
  }
  return effect;
}

std::string describe_diff(const std::vector<DescribedParam>& expected, const std::vector<DescribedParam>& actual) {
  std::string out;
  const auto find = [](const std::vector<DescribedParam>& in, const std::string& name) {
    return std::find_if(in.begin(), in.end(), [&](const DescribedParam& p) { return p.name == name; });
  };
  std::size_t next = 0;  // where the next expected parameter should be described
  for (const DescribedParam& e : expected) {
    const auto found = find(actual, e.name);
    if (found == actual.end()) {
      out += "- " + e.kind + " " + e.name + " (in " + (e.group.empty() ? "page" : e.group) + ") is not described\n";
      // The expected place stays where it was, so the next expected parameter may take the place
      // of the missing one.
      continue;
    }
    const auto at = static_cast<std::size_t>(found - actual.begin());
    if (at != next) {
      out += "~ " + e.name + " is described at " + std::to_string(at) + ", expected at " + std::to_string(next) +
             (next < actual.size() ? " (where " + actual[next].name + " is)" : "") + "\n";
    }
    // Counting goes on from where the parameter was found, so one shift is reported once: with a,
    // b expected and x, a, b described, a is out of place at 1 but b at 2 is not.
    next = at + 1;
    out += field_diff(e, *found);
  }
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const DescribedParam& a = actual[i];
    if (find(expected, a.name) == expected.end()) out += "+ " + a.kind + " " + a.name + " is described, not expected\n";
    // The search returns the first parameter of that name, so any later one with the same name has
    // a different index and is a repeat.
    if (find(actual, a.name) != actual.begin() + static_cast<std::ptrdiff_t>(i)) {
      out += "+ " + a.name + " is described again at " + std::to_string(i) + "\n";
    }
  }
  return out;
}

}  // namespace vantrell::ofx::testing
