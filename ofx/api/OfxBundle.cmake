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
