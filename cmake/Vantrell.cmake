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

# vantrell_test(<name> SOURCES ... LIBS ... [LABELS ...])
# A GoogleTest binary whose cases are registered with CTest one by one.
function(vantrell_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE VANTRELL_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  # OpenCL launches check their arguments against the device signatures (also in plug-ins
  # the tests load).
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "VANTRELL_OPENCL_CHECK_ARGS=1")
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
function(vantrell_benchmark name)
  if(NOT VANTRELL_BENCHMARKS OR NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
