# vantrell_ofx_bundle(<target> <name>)
# Makes the shared-library target an OFX plug-in bundle in its build folder:
# <name>.ofx.bundle/Contents/Linux-x86-64/<name>.ofx, exporting only OfxGetPlugin and
# OfxGetNumberOfPlugins (hidden visibility plus the linker version script).
function(vantrell_ofx_bundle target name)
  set(map ${PROJECT_SOURCE_DIR}/ofx/api/plugin_exports.map)
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX ".ofx" OUTPUT_NAME ${name}
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${name}.ofx.bundle/Contents/Linux-x86-64
    LINK_DEPENDS ${map})
  target_link_options(${target} PRIVATE -Wl,--version-script=${map} -Wl,--no-undefined)
  target_link_libraries(${target} PRIVATE vantrell_ofx_api)
endfunction()

# vantrell_ofx_exports_test(<test name> <target>)
# A CTest test that fails unless the plug-in defines exactly the two entry points.
function(vantrell_ofx_exports_test test target)
  add_test(NAME ${test}
           COMMAND sh ${PROJECT_SOURCE_DIR}/ofx/api/check_plugin_exports.sh $<TARGET_FILE:${target}>)
endfunction()

# vantrell_bundle_place(<name> Resources|apps <target or file> [AS <file name>] [FOLDER <build folder>])
# Copies a built program (a target; placed under the target's name) or a file into
# <name>.ofx.bundle/Contents/Resources/ or Contents/apps/ of this build folder (or of the
# build folder given, where the bundle is made), as <file name> when given, as part of the
# default build and again whenever the item changes. It needs only the bundle's name, so it
# may come before the plug-in's own target. The target <name>_bundle_contents depends on
# everything placed in the bundle.
function(vantrell_bundle_place name folder item)
  cmake_parse_arguments(P "" "AS;FOLDER" "" ${ARGN})
  if(NOT folder MATCHES "^(Resources|apps)$")
    message(FATAL_ERROR "vantrell_bundle_place: ${folder} is neither Resources nor apps")
  endif()
  if(TARGET ${item})
    set(source $<TARGET_FILE:${item}>)
    set(dependency ${item})
    set(file_name ${item})
  else()
    get_filename_component(source ${item} ABSOLUTE)
    set(dependency ${source})
    get_filename_component(file_name ${item} NAME)
  endif()
  if(P_AS)
    set(file_name ${P_AS})
  endif()
  set(build_folder ${CMAKE_CURRENT_BINARY_DIR})
  if(P_FOLDER)
    set(build_folder ${P_FOLDER})
  endif()
  set(destination_folder ${build_folder}/${name}.ofx.bundle/Contents/${folder})
  add_custom_command(OUTPUT ${destination_folder}/${file_name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${destination_folder}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${destination_folder}/${file_name}
    DEPENDS ${dependency} VERBATIM)
  string(MAKE_C_IDENTIFIER "${name}_${folder}_${file_name}" piece)
  add_custom_target(${piece} ALL DEPENDS ${destination_folder}/${file_name})
  if(NOT TARGET ${name}_bundle_contents)
    add_custom_target(${name}_bundle_contents)
  endif()
  add_dependencies(${name}_bundle_contents ${piece})
endfunction()
