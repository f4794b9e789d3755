add_compile_options(
  -Wall -Wextra -Wpedantic -Wno-unused-parameter
  $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>)
if(VANTRELL_WERROR)
  add_compile_options(-Werror)
  # Under sanitizer instrumentation GCC 12 reports std::variant alternatives as maybe
  # uninitialized where they are not; the warning stays, without failing the build.
  if(VANTRELL_ASAN OR VANTRELL_TSAN)
    add_compile_options(-Wno-error=maybe-uninitialized)
  endif()
endif()
