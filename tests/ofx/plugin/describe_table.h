#pragma once

#include <string>
#include <vector>

namespace vantrell::ofx::testing {

// One described parameter as the listing shows it: its group (empty for the page and the
// groups themselves), kind, name, label and default (empty when not compared).
struct DescribedParam {
  std::string group;
  std::string kind;
  std::string name;
  std::string label;
  std::string default_value;
};

// The parameters of the first context of a `--describe` listing, in listing order, with the
// page's children.
struct DescribedEffect {
  std::vector<DescribedParam> params;
  std::vector<std::string> page_children;
};
DescribedEffect parse_describe_listing(const std::string& listing);

// What differs between the expected and the described parameters, one line per field, name
// or place (empty when equal). Fields left empty in `expected` are not compared.
std::string describe_diff(const std::vector<DescribedParam>& expected, const std::vector<DescribedParam>& actual);

}  // namespace vantrell::ofx::testing
