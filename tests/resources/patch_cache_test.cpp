/*
 * Checks two caches: one turns patch images into textures, the other keeps the first placement
 * record and index given for a patch position. The texture tests use the fixture's two queues, a
 * recorder that counts the textures made and a backend that can be told to fail. The placement
 * tests need none of this and build a cache of their own. The last test covers the accessors that
 * share one instance of each cache across the process.
 */
#include "resources/patch_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>

#include "common/hash.h"
#include "gpu/memory_exception.h"
#include "resources/patch_repository.h"
#include "tests/resources/cache_fixture.h"

namespace vantrell::testing {
namespace {

using impl::patch_cache;
using impl::patch_params_cache;

// A patch image of a damage type, decodable unless its bytes are replaced.
std::shared_ptr<states::PatchImage> patch_image(const char* type, int width, int height,
                                                int seed = 0) {
  auto image = std::make_shared<states::PatchImage>();
  // The same hash of the id under which the repository finds a bundle.
  image->type_hash = fnv1a64(type);
  image->data = coded_png(width, height, seed);
  // The size is recorded apart from the encoded bytes, so a test can change one without the other.
  image->width = static_cast<std::uint64_t>(width);
  image->height = static_cast<std::uint64_t>(height);
  image->channels = 4;
  return image;
}

class PatchCacheTest : public CacheTest {
 protected:
  // GoogleTest builds a new fixture object for each test, so the sizes checked below count from an
  // empty cache.
  patch_cache cache_;
  std::shared_ptr<states::PatchImage> dust_ = patch_image("dust", 12, 8);
};

TEST_F(PatchCacheTest, OneTexturePerQueueImageAndIndex) {
  const Texture first = cache_.get(queue_, dust_, 3);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->get_width(), 12u);
  EXPECT_EQ(first->get_height(), 8u);
  EXPECT_EQ(first->get_desc().pixel_format, kPixelFloatFull);
  EXPECT_EQ(cache_.get(queue_, dust_, 3), first);
  // The repeated request was answered from the cache, so the count stays at one.
  EXPECT_EQ(recorder().textures_made(), 1u);

  EXPECT_NE(cache_.get(other_queue_, dust_, 3), first);
  EXPECT_NE(cache_.get(queue_, dust_, 4), first);
  EXPECT_NE(cache_.get(queue_, patch_image("hairs", 12, 8), 3), first);
  // The first texture plus one each for the other queue, the other index and the other damage
  // type.
  EXPECT_EQ(cache_.size(), 4u);
}

TEST_F(PatchCacheTest, KeysWhoseScaledSumsCoincideStayApart) {
  // Index 100 with height 8 and index 0 with height 9 sum to the same number when the
  // index counts 100 and the height 10000.
  const auto tall = patch_image("dust", 12, 9);
  // Both keys would give 90000 in such a sum: 100 * 100 + 8 * 10000 and 0 * 100 + 9 * 10000. With
  // equal bytes and type, only index and height are left to tell the two apart.
  tall->data = dust_->data;  // the same byte count
  const Texture a = cache_.get(queue_, dust_, 100);
  const Texture b = cache_.get(queue_, tall, 0);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(cache_.size(), 2u);
}

TEST_F(PatchCacheTest, ClearMakesTheNextRequestDecodeAgain) {
  const Texture first = cache_.get(queue_, dust_, 0);
  cache_.clear();
  EXPECT_EQ(cache_.size(), 0u);
  EXPECT_EQ(first->get_width(), 12u);  // the holder keeps its texture
  // The first texture is still held here, so a new one cannot reuse its address and the comparison
  // is meaningful.
  EXPECT_NE(cache_.get(queue_, dust_, 0), first);
  EXPECT_EQ(recorder().textures_made(), 2u);
}

TEST_F(PatchCacheTest, NoTextureForMissingOrUndecodableImages) {
  auto empty = patch_image("dust", 12, 8);
  empty->data.clear();
  auto corrupt = patch_image("dust", 12, 8);
  // Cut short but not empty, so this case gets past a check for missing data and fails in
  // decoding.
  corrupt->data.resize(20);
  EXPECT_FALSE(cache_.get(queue_, nullptr, 0));
  EXPECT_FALSE(cache_.get(queue_, empty, 0));
  // Asked twice, because a failed decode must not leave an entry that answers the second request.
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(cache_.get(queue_, corrupt, 0));
  EXPECT_EQ(cache_.size(), 0u);
  EXPECT_EQ(recorder().textures_made(), 0u);
}

TEST_F(PatchCacheTest, TextureMemoryFailuresPassOtherErrorsGiveNothing) {
  // The three requests use the same key, so the last one succeeds only if neither failure left
  // anything behind. Running out of texture memory reaches the caller as an exception, while
  // another backend error becomes an empty texture.
  failing_->failure = FailingBackend::Failure::Memory;
  EXPECT_THROW(cache_.get(queue_, dust_, 0), texture::memory_exception);
  failing_->failure = FailingBackend::Failure::Runtime;
  EXPECT_FALSE(cache_.get(queue_, dust_, 0));
  EXPECT_EQ(cache_.size(), 0u);
  failing_->failure = FailingBackend::Failure::None;
  EXPECT_TRUE(cache_.get(queue_, dust_, 0));
}

TEST_F(PatchCacheTest, CompiledInPatchImagesBecomeTexturesOfTheirSize) {
  const auto bundle = get_patch_repo()->find(fnv1a64("dust"));
  ASSERT_TRUE(bundle);
  const std::uint64_t size_key = bundle->get_sizes().front();
  const auto image = bundle->get_image(size_key, 0);
  ASSERT_TRUE(image);
  const Texture texture = cache_.get(queue_, image, 0);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->get_width(), image->width);
  EXPECT_EQ(texture->get_height(), image->height);
}

states::PatchState dust_state() {
  states::PatchState state;
  state.id = "dust";
  return state;
}

patch_params_t record(float x) {
  patch_params_t p;
  // Clears the padding as well as the fields, since a later test compares whole records byte by
  // byte.
  std::memset(&p, 0, sizeof p);
  // The x position marks the record, so a test can tell which one the cache returned.
  p.position = vntr_make_float2(x, x + 1.0f);
  p.opacity = 0.5f;
  p.inverse = 1;
  return p;
}

// The first argument is the index to store if the position has none yet. Slot 0 of dust keeps 7
// when 9 is offered, while slot 1 and another id take the index they are given.
TEST(PatchParamsCache, TheFirstIndexOfAPositionStays) {
  patch_params_cache cache;
  const states::PatchState state = dust_state();
  EXPECT_EQ(cache.get_index(7, state, 0), 7u);
  EXPECT_EQ(cache.get_index(9, state, 0), 7u);
  EXPECT_EQ(cache.get_index(9, state, 1), 9u);
  states::PatchState hairs = state;
  hairs.id = "hairs";
  EXPECT_EQ(cache.get_index(11, hairs, 0), 11u);
}

TEST(PatchParamsCache, WholeUnitsOfThePlacementSettingsSelectTheFrozenRecord) {
  struct Case {
    const char* name;
    std::function<void(states::PatchState&)> change;
    // True if the changed state must still find the record stored before the change.
    bool keeps;
  } cases[] = {
      {"scale 50 to 50.7", [](states::PatchState& s) { s.scale.value = 50.7f; }, true},
      {"scale 50 to 51", [](states::PatchState& s) { s.scale.value = 51.0f; }, false},
      {"size balance", [](states::PatchState& s) { s.size_balance.value += 1.0f; }, false},
      {"negative balance", [](states::PatchState& s) { s.negative_balance.value += 1.0f; }, false},
      {"amount", [](states::PatchState& s) { s.amount.value += 10.0f; }, true},
      {"opacity", [](states::PatchState& s) { s.opacity.value = 3.0f; }, true},
      {"chromaticity", [](states::PatchState& s) { s.chromaticity.value = 3.0f; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new cache for each case, so records from earlier cases cannot answer.
    patch_params_cache cache;
    const states::PatchState state = dust_state();
    ASSERT_EQ(cache.get_params(record(1.0f), state, 2).position.x, 1.0f);
    states::PatchState changed = state;
    c.change(changed);
    // Offers a second record for the same slot. Getting x = 1 back means that the key did not
    // change, and x = 5 that the changed state has a key of its own. A scale of 50.7 counts as 50,
    // but 51 does not.
    const patch_params_t got = cache.get_params(record(5.0f), changed, 2);
    EXPECT_EQ(got.position.x, c.keeps ? 1.0f : 5.0f);
    // The offered index comes back in both cases, because storing a record does not store an index
    // for the same key.
    EXPECT_EQ(cache.get_index(c.keeps ? 3 : 4, changed, 2), c.keeps ? 3u : 4u);
  }
}

TEST(PatchParamsCache, TheWholeFirstRecordComesBack) {
  patch_params_cache cache;
  const patch_params_t first = record(1.0f);
  cache.get_params(first, dust_state(), 0);
  const patch_params_t got = cache.get_params(record(2.0f), dust_state(), 0);
  EXPECT_EQ(std::memcmp(&got, &first, sizeof got), 0);
}

TEST(PatchCacheAccess, OneProcessWideCacheEach) {
  EXPECT_EQ(get_patch_cache(), get_patch_cache());
  EXPECT_EQ(get_patch_params_cache(), get_patch_params_cache());
  EXPECT_NE(make_patch_cache(), get_patch_cache());
}

}  // namespace
}  // namespace vantrell::testing
