/*
 * Checks which storage-relative paths is_safe_local_path accepts: dots inside a name pass, a whole
 * ".." segment does not.
 */
#include "src/container/local_path.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrell {
namespace {

TEST(LocalPath, OnlyPathsBelowTheStorageRootPass) {
  for (const std::string path : {"/LUTs/film/kodak-250d.mlut", "/x", "/LUTs/film/a..b.mlut",
                                 "/LUTs/./film/x.mlut", "/LUTs/film/.hidden"}) {
    EXPECT_TRUE(is_safe_local_path(path)) << path;
  }
  // The explicit length carries the last string past its embedded null; a plain literal would end
  // at "/LUTs/x".
  for (const std::string& path :
       {std::string(""), std::string("/"), std::string("LUTs/film/x.mlut"), std::string("//etc/passwd"),
        std::string("/../x.mlut"), std::string("/LUTs/../../x.mlut"), std::string("/LUTs/film/.."),
        std::string("/LUTs\\..\\x.mlut"), std::string("/LUTs/x\0.mlut", 14)}) {
    EXPECT_FALSE(is_safe_local_path(path)) << path;
  }
}

}  // namespace
}  // namespace vantrell
