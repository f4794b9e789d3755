include(GoogleTest)

# Adds every folder under the given roots that holds a CMakeLists.txt.
function(vantrell_add_all_subdirectories)
  foreach(root IN LISTS ARGN)
    if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${root})
      continue()
    endif()
    file(GLOB_RECURSE lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${root}/CMakeLists.txt)
    list(SORT lists)
    foreach(file IN LISTS lists)
      get_filename_component(dir ${file} DIRECTORY)
      if(NOT dir MATCHES "/data(/|$)")
        add_subdirectory(${dir})
      endif()
    endforeach()
  endforeach()
endfunction()

# Test processes keep PoCL's kernel cache in the build tree unless the caller chose a folder,
# and check OpenCL launch arguments against the device signatures (also in plug-ins they load).
file(WRITE ${CMAKE_BINARY_DIR}/test_environment.cmake
     "if(NOT DEFINED ENV{POCL_CACHE_DIR})\n  set(ENV{POCL_CACHE_DIR} \"${CMAKE_BINARY_DIR}/pocl-cache\")\nendif()\nset(ENV{VANTRELL_OPENCL_CHECK_ARGS} 1)\n")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
             ${CMAKE_BINARY_DIR}/test_environment.cmake)

# Builds every binary that holds concurrency tests (the ThreadSanitizer run builds only these).
add_custom_target(vantrell_concurrency_tests)

# vantrell_test(<name> SOURCES ... LIBS ... [LABELS <label>] [PROPERTIES <name> <value>...])
# A GoogleTest binary whose cases are registered with CTest one by one, with the label given
# (`device` when none is given and LIBS holds vantrell_test_opencl) and the further test
# properties.
# Cases of a suite named *ConcurrencyTest carry the label `concurrency` instead, and their
# binary joins vantrell_concurrency_tests. (The discovery passes one label per case: a list
# does not survive it.)
function(vantrell_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  list(LENGTH T_LABELS label_count)
  if(label_count GREATER 1)
    message(FATAL_ERROR "vantrell_test(${name}): one label at most")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE VANTRELL_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  # Tests on the OpenCL back end carry `device`, so CI can run them again in the other
  # texture storage.
  if(NOT T_LABELS AND "vantrell_test_opencl" IN_LIST T_LIBS)
    set(T_LABELS device)
  endif()
  set(properties ${T_PROPERTIES})
  if(T_LABELS)
    list(APPEND properties LABELS ${T_LABELS})
  endif()
  set(label_property "")
  if(properties)
    set(label_property PROPERTIES ${properties})
  endif()
  set(concurrency_suite "*ConcurrencyTest.*")
  set(has_concurrency FALSE)
  foreach(source IN LISTS T_SOURCES)
    get_filename_component(path ${source} ABSOLUTE)
    if(EXISTS ${path})
      file(STRINGS ${path} hits REGEX "^TEST(_F|_P)?\\([A-Za-z0-9_]*ConcurrencyTest,")
      if(hits)
        set(has_concurrency TRUE)
      endif()
    endif()
  endforeach()
  set(discover DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  if(has_concurrency)
    add_dependencies(vantrell_concurrency_tests ${name})
    gtest_discover_tests(${name} ${discover} TEST_FILTER "-${concurrency_suite}"
                         ${label_property})
    gtest_discover_tests(${name} ${discover} TEST_FILTER "${concurrency_suite}"
                         PROPERTIES LABELS concurrency)
  else()
    gtest_discover_tests(${name} ${discover} ${label_property})
  endif()
endfunction()

# vantrell_test_folder(<name> [LIBS ...] [LABELS ...])
# The tests of the calling folder: every *_device_test.cpp in <name>_device_test, on the
# OpenCL back end (vantrell_test_opencl), every other *_test.cpp in <name>_test, on the
# recording back end (vantrell_gpu_recording); both link LIBS. The folder is globbed, so a
# new test file needs no CMake edit.
function(vantrell_test_folder name)
  cmake_parse_arguments(F "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB tests RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(device ${tests})
  list(FILTER device INCLUDE REGEX "_device_test\\.cpp$")
  list(FILTER tests EXCLUDE REGEX "_device_test\\.cpp$")
  if(tests)
    vantrell_test(${name}_test SOURCES ${tests} LIBS ${F_LIBS} vantrell_gpu_recording
                  LABELS ${F_LABELS})
  endif()
  if(device)
    vantrell_test(${name}_device_test SOURCES ${device} LIBS ${F_LIBS} vantrell_test_opencl
                  LABELS ${F_LABELS})
  endif()
endfunction()

# vantrell_benchmark(<name> SOURCES ... LIBS ...)
# A Google Benchmark binary, also registered with CTest (label `bench`) as a smoke test that
# runs each benchmark once (see bench/bench_settings.h).
function(vantrell_benchmark name)
  if(NOT VANTRELL_BENCHMARKS OR NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES} ${PROJECT_SOURCE_DIR}/bench/bench_main.cpp)
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark ${OpenCV_LIBS})
  add_test(NAME bench.${name} COMMAND ${name} --benchmark_min_time=0)
  set_tests_properties(bench.${name} PROPERTIES LABELS bench ENVIRONMENT VANTRELL_BENCH_SMOKE=1)
endfunction()
