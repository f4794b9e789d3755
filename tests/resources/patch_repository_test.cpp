/*
 * Checks the shared patch repository: the ids it lists for a filter, the bundles it finds by
 * hashed id, their default settings and the sizes of their groups. Ids are compared as 64-bit
 * FNV-1a hashes, and lists are expected in the order dust, hairs, scratches.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/hash.h"
#include "resources/patch_repository.h"

namespace vantrell {
namespace {

const std::uint64_t dust = fnv1a64("dust"), hairs = fnv1a64("hairs"), scratches = fnv1a64("scratches");

struct ListCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique in the table.
  const char* name;
  std::vector<std::int32_t> filter;
  std::vector<std::uint64_t> expected;
};

class PatchListTest : public testing::TestWithParam<ListCase> {};

// An empty filter lists each id once. Otherwise an id appears once for each filter value that it
// matches, with repeats side by side, so {0, 1} gives every id twice and {2} gives none.
TEST_P(PatchListTest, IdsInListOrder) { EXPECT_EQ(get_patch_repo()->list(GetParam().filter), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Filters, PatchListTest,
    testing::Values(ListCase{"Empty", {}, {dust, hairs, scratches}},
                    ListCase{"Zero", {0}, {dust, hairs, scratches}},
                    ListCase{"One", {1}, {dust, hairs, scratches}},
                    ListCase{"Both", {0, 1}, {dust, dust, hairs, hairs, scratches, scratches}},
                    ListCase{"Unknown", {2}, {}}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(PatchRepositoryTest, UnknownIdsFindNothing) {
  const auto repo = get_patch_repo();
  EXPECT_EQ(repo->find(fnv1a64("dirt")), nullptr);
  EXPECT_EQ(repo->find(fnv1a64("")), nullptr);
  EXPECT_EQ(repo->list({}).size(), 3u);
}

TEST(PatchRepositoryTest, ScratchesDifferFromDustInFiveSettings) {
  const auto repo = get_patch_repo();
  // A copy, because the settings are overwritten below.
  states::PatchState s = repo->find(scratches)->get_state();
  const states::PatchState& d = repo->find(dust)->get_state();
  EXPECT_EQ(s.amount, (RangedValue{2, 0, 128, 0, 128}));
  EXPECT_EQ(s.size_balance, (RangedValue{25, 0, 100, 0, 1}));
  EXPECT_EQ(s.scale, (RangedValue{20, 0, 100, 0, 1}));
  EXPECT_FALSE(s.random_warp);
  EXPECT_FALSE(s.random_angle);
  // Evens out the five settings along with name and id, so the final comparison fails if any other
  // compared setting differs.
  s.amount = d.amount;
  s.size_balance = d.size_balance;
  s.scale = d.scale;
  s.random_warp = s.random_angle = true;
  s.name = d.name;
  s.id = d.id;
  EXPECT_EQ(s, d);
  EXPECT_EQ(repo->find(hairs)->get_state().name, "Hairs");
}

TEST(PatchRepositoryTest, ShippedBundlesGroupBySize) {
  struct Expected {
    std::uint64_t id;
    std::vector<std::uint64_t> sizes;
    std::uint64_t limit;
  };
  for (const Expected& e : {Expected{dust, {256, 1024, 4096, 16384}, 200},
                            Expected{hairs, {4096, 16384, 65536}, 200},
                            Expected{scratches, {8192, 32768, 65536, 262144}, 50}}) {
    const auto bundle = get_patch_repo()->find(e.id);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->get_sizes(), e.sizes);
    EXPECT_EQ(bundle->limit(), e.limit);
    // Short groups are topped up, so every group holds exactly the limit, whatever its number of
    // different files.
    for (const std::uint64_t key : e.sizes) EXPECT_EQ(bundle->count(key), e.limit);
  }
}

}  // namespace
}  // namespace vantrell
