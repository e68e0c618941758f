# plinkat_edition_resources(EDITION): defines the static library
# plinkat_resources_<symbol>, which holds `extern const ResourceTable
# resources_<symbol>` with every resource the edition carries.
function(plinkat_edition_resources edition)
  plinkat_edition_symbol(${edition} sym)
  set(out ${CMAKE_BINARY_DIR}/editions/resources_${sym}.cpp)
  file(WRITE ${out}.in
    "#include \"platform/resources.h\"\n"
    "extern const ResourceTable resources_${sym};\n"
    "const ResourceTable resources_${sym}{nullptr, 0};\n")
  configure_file(${out}.in ${out} COPYONLY)
  add_library(plinkat_resources_${sym} STATIC ${out})
  target_link_libraries(plinkat_resources_${sym} PUBLIC plinkat_platform)
endfunction()
