# The web edition (`make web`): the core compiled to WebAssembly with
# emscripten into build-web/site/, a static site: index.html, its script and
# style, the audio worklet, plinkat.js with plinkat.wasm (every edition's
# profile and code), and editions/<edition>.pak, each edition's resources,
# fetched when that edition is chosen.
#
# Like the Windows build, the generators that make the resources run on the
# build machine, so they come from a host build's PlinkatHostTools.cmake.
set(PLINKAT_HOST_TOOLS "" CACHE FILEPATH "PlinkatHostTools.cmake of a host build")
if(NOT EXISTS "${PLINKAT_HOST_TOOLS}")
  message(FATAL_ERROR "a web build needs the generators of a host build: "
                      "-DPLINKAT_HOST_TOOLS=<host build>/PlinkatHostTools.cmake (make web does this)")
endif()
include(${PLINKAT_HOST_TOOLS})
set(PLINKAT_TESTS OFF)
set(PLINKAT_BENCHMARKS OFF)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(PLINKAT_WEB_SITE ${CMAKE_BINARY_DIR}/site)
set(PLINKAT_WEB_TOOLS ${CMAKE_SOURCE_DIR}/tools/web)

# emscripten's compiler takes no execution character set: the sources of a
# target that holds texts are copied with every non-ASCII character of a
# string or character literal written as its Shift-JIS bytes in octal
# escapes, and the copies are compiled instead.
function(plinkat_shift_jis_texts target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(escaped "")
  foreach(src ${sources})
    if(NOT IS_ABSOLUTE "${src}")
      set(src ${source_dir}/${src})
    endif()
    string(FIND "${src}" "${CMAKE_BINARY_DIR}/" in_build)
    if(in_build EQUAL 0)
      file(RELATIVE_PATH rel ${CMAKE_BINARY_DIR} ${src})
    else()
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    endif()
    set(out ${CMAKE_BINARY_DIR}/shift_jis/${rel})
    add_custom_command(OUTPUT ${out}
      COMMAND Python3::Interpreter ${PLINKAT_WEB_TOOLS}/shift_jis_literals.py ${src} ${out}
      DEPENDS ${src} ${PLINKAT_WEB_TOOLS}/shift_jis_literals.py VERBATIM)
    list(APPEND escaped ${out})
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${escaped})
  target_compile_options(${target} PRIVATE -finput-charset=UTF-8)
endfunction()

# The code page 932 table the web build converts texts with (emscripten's C
# library knows no CP932), made from Python's codec of it.
function(plinkat_web_text_table target)
  set(cpp ${CMAKE_BINARY_DIR}/generated/web/cp932_table.cpp)
  add_custom_command(OUTPUT ${cpp}
    COMMAND Python3::Interpreter ${PLINKAT_WEB_TOOLS}/make_cp932_table.py ${cpp}
    DEPENDS ${PLINKAT_WEB_TOOLS}/make_cp932_table.py VERBATIM)
  target_sources(${target} PRIVATE ${cpp})
endfunction()

# An edition's resources (the rows of its list, name type file) packed into
# one file of the site: editions/<edition>.pak (platform/web/resource_pack.h),
# and its icon beside it.
function(plinkat_web_resource_pack edition list_file files)
  set(pak ${PLINKAT_WEB_SITE}/editions/${edition}.pak)
  add_custom_command(OUTPUT ${pak}
    COMMAND Python3::Interpreter ${PLINKAT_WEB_TOOLS}/pack_resources.py ${list_file} ${pak}
    DEPENDS ${list_file} ${files} ${PLINKAT_WEB_TOOLS}/pack_resources.py
    COMMENT "Resource pack of ${edition}" VERBATIM)
  # The edition's icon, as the page's icon.
  set(ico_in ${PLINKAT_GENERATED_DIR}/pictures/${edition}/icon.ico)
  set(ico ${PLINKAT_WEB_SITE}/editions/${edition}.ico)
  add_custom_command(OUTPUT ${ico} COMMAND ${CMAKE_COMMAND} -E copy ${ico_in} ${ico} DEPENDS ${ico_in} VERBATIM)
  add_custom_target(plinkat_web_pack_${edition} ALL DEPENDS ${pak} ${ico})
endfunction()

# The program and the site around it.
function(plinkat_web_site)
  add_executable(plinkat_web ${CMAKE_SOURCE_DIR}/web/web_main.cpp)
  plinkat_layer(plinkat_web ${PLINKAT_LAYER_SHELL} platform/web)
  target_link_libraries(plinkat_web PRIVATE plinkat_core plinkat_web_view)
  set(exported _malloc _free)
  list(JOIN exported "," exported)
  target_link_options(plinkat_web PRIVATE
    -sMODULARIZE=1 -sEXPORT_NAME=PlinkatModule -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432 -sEXPORTED_FUNCTIONS=[${exported}]
    -sEXPORTED_RUNTIME_METHODS=[UTF8ToString] -sFILESYSTEM=0)
  set_target_properties(plinkat_web PROPERTIES OUTPUT_NAME plinkat RUNTIME_OUTPUT_DIRECTORY ${PLINKAT_WEB_SITE})

  set(page ${PLINKAT_WEB_SITE}/index.html)   # it names the newest edition, the page's default
  configure_file(${CMAKE_SOURCE_DIR}/web/index.html ${PLINKAT_WEB_SITE}/index.html @ONLY)
  foreach(file page.js worklet.js style.css)
    set(out ${PLINKAT_WEB_SITE}/${file})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${file} ${out}
      DEPENDS ${CMAKE_SOURCE_DIR}/web/${file} VERBATIM)
    list(APPEND page ${out})
  endforeach()
  add_custom_target(plinkat_web_site ALL DEPENDS ${page})
  add_dependencies(plinkat_web_site plinkat_web)
  foreach(edition ${PLINKAT_EDITIONS})
    add_dependencies(plinkat_web_site plinkat_web_pack_${edition})
  endforeach()
endfunction()
