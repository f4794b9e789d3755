# The libFuzzer build (-DVANTRELL_FUZZ=ON, clang): every library is instrumented for coverage
# and built with AddressSanitizer and UndefinedBehaviorSanitizer; only the fuzz targets link
# libFuzzer itself.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VANTRELL_FUZZ needs clang (scripts/fuzz uses clang++-15)")
endif()
if(VANTRELL_ASAN OR VANTRELL_TSAN)
  message(FATAL_ERROR "VANTRELL_FUZZ brings its own sanitizers")
endif()
# Pointer overflow alone recovers, so that scripts/ubsan-fuzz.supp can name a third-party
# header; scripts/fuzz halts on every report it does not suppress.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                    -fno-sanitize-recover=undefined -fsanitize-recover=pointer-overflow)
add_link_options(-fsanitize=address,undefined)
add_compile_definitions(VANTRELL_FUZZ_BUILD)
