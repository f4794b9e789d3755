/*
 * Exercises the lookup of gates by 64-bit key, where a gate's key is the fnv1a64 hash of its id.
 * Listing with a filter returns keys in catalogue order, and find turns a key into a shared
 * definition. The expected keys are hashed afresh from the catalogue, so both sides must agree on
 * ids and order.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/hash.h"
#include "resources/gate_catalogue.h"
#include "resources/gate_repository.h"

namespace vantrell {
namespace {

// Repeats stand next to each other: repeat 2 gives k0, k0, k1, k1, not the whole list twice.
// Repeat 0 gives an empty list.
std::vector<std::uint64_t> catalogue_keys(int repeat) {
  std::vector<std::uint64_t> keys;
  for (const OverscanBundleDefinition& gate : gate_catalogue())
    for (int i = 0; i < repeat; ++i) keys.push_back(fnv1a64(gate.id));
  return keys;
}

// Catalogue gates have kinds 0 and 1, so a filter naming both meets each gate twice, and a filter
// of 2 meets none. An empty filter lists each gate once.
struct ListCase {
  const char* name;
  std::vector<std::int32_t> filter;
  int repeat;  // how often each catalogue key occurs
};

class GateListTest : public testing::TestWithParam<ListCase> {};

TEST_P(GateListTest, KeysInCatalogueOrder) {
  EXPECT_EQ(get_gate_repo()->list(GetParam().filter), catalogue_keys(GetParam().repeat));
}

INSTANTIATE_TEST_SUITE_P(Filters, GateListTest,
                         testing::Values(ListCase{"Empty", {}, 1}, ListCase{"Zero", {0}, 1},
                                         ListCase{"One", {1}, 1}, ListCase{"Both", {0, 1}, 2},
                                         ListCase{"Unknown", {2}, 0}),
                         [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(GateRepositoryTest, EndsOfTheList) {
  const auto keys = get_gate_repo()->list({});
  ASSERT_EQ(keys.size(), 7u);
  EXPECT_EQ(keys.front(), fnv1a64("film_gates_super_8mm_133"));
  EXPECT_EQ(keys.back(), fnv1a64("film_gates_ultra_panavision_65mm_276"));
}

// The list and the size of `gates` are read after the failed find, since a lookup that inserts
// missing keys would leave an eighth entry.
TEST(GateRepositoryTest, UnknownKeysFindNothingAndAddNothing) {
  const auto repo = get_gate_repo();
  EXPECT_EQ(repo->find(fnv1a64("film_gates_imax")), nullptr);
  EXPECT_EQ(repo->list({}), catalogue_keys(1));
  EXPECT_EQ(repo->gates.size(), 7u);
}

TEST(GateRepositoryTest, FindByNameComparesExactly) {
  ASSERT_NE(find_gate_by_name("film_gates_super_8mm_133"), nullptr);
  EXPECT_EQ(find_gate_by_name("film_gates_super_8mm_133")->caption, "Super 8mm 1.33:1");
  EXPECT_EQ(find_gate_by_name("Film_Gates_Super_8mm_133"), nullptr);
}

TEST(GateRepositoryTest, DefaultGateIsTheFifthEntry) {
  EXPECT_EQ(default_gate_id_hash(), get_gate_repo()->list({})[4]);
  const auto gate = get_gate_repo()->find(default_gate_id_hash());
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->caption, "Super 35mm 1.37:1");
}

TEST(GateRepositoryTest, OneSharedDefinitionPerGate) {
  const auto repo = get_gate_repo();
  EXPECT_EQ(repo, get_gate_repo());
  EXPECT_EQ(repo->find(default_gate_id_hash()).get(), repo->find(default_gate_id_hash()).get());
  // The repository holds its own copies, not the catalogue's entries.
  EXPECT_NE(repo->find(default_gate_id_hash()).get(), &gate_catalogue()[4]);
}

}  // namespace
}  // namespace vantrell
