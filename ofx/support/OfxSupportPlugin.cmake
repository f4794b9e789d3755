include(${PROJECT_SOURCE_DIR}/ofx/api/OfxBundle.cmake)

# vantrell_ofx_support_plugin(<target> <name>)
# A shared-library target built on the support layer, as the bundle <name>.ofx.bundle: it
# links the layer with its two entry points and exports only those (see vantrell_ofx_bundle).
function(vantrell_ofx_support_plugin target name)
  vantrell_ofx_bundle(${target} ${name})
  target_link_libraries(${target} PRIVATE vantrell_ofx_support_entry_points vantrell_ofx_support)
endfunction()
