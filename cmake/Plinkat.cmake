# Helpers shared by the folders' CMakeLists.

# Texts inside the program are Shift-JIS (code page 932). Sources stay UTF-8;
# the compiler turns every string literal of the target into Shift-JIS bytes.
# Keep non-ASCII literals out of headers that targets without this flag include.
function(plinkat_shift_jis_texts target)
  target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=CP932)
endfunction()

# Turns an edition name such as 2003-02-09a into a C identifier part: 2003_02_09a.
function(plinkat_edition_symbol edition out)
  string(REPLACE "-" "_" sym "${edition}")
  set(${out} "${sym}" PARENT_SCOPE)
endfunction()

# Windows builds: gives `target` (a program) its icon and version resource.
# The version is the edition's date, its letter (a, b, c) the fourth number;
# zvo has no edition and takes the newest one's date.
function(plinkat_windows_resources target edition icon)
  if(NOT WIN32)
    return()
  endif()
  string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)([a-z]?)$" parsed "${edition}")
  set(letter 0)
  if(CMAKE_MATCH_4)
    string(FIND "abcdefghijklmnopqrstuvwxyz" "${CMAKE_MATCH_4}" letter)
    math(EXPR letter "${letter} + 1")
  endif()
  math(EXPR month "${CMAKE_MATCH_2}")
  math(EXPR day "${CMAKE_MATCH_3}")
  set(PLINKAT_RC_VERSION "${CMAKE_MATCH_1},${month},${day},${letter}")
  set(PLINKAT_RC_VERSION_TEXT "${edition}")
  set(PLINKAT_RC_ICON "${icon}")
  set(PLINKAT_RC_NAME "${target}")
  set(PLINKAT_RC_FILENAME "${target}.exe")
  if(target STREQUAL "zvo")
    set(PLINKAT_RC_DESCRIPTION "Plinkat song tool")
  else()
    set(PLINKAT_RC_DESCRIPTION "Plinkat ${edition}")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/platform/win32/plinkat.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${icon})
endfunction()

# The core's layers (docs/architecture.md): compiles `target` against a view
# of the source tree that holds only the folders it may include, so an
# include of any other folder fails to build. The view is a directory of
# links in the build tree (layers/<first folder>-<hash of the list>: a
# changed list gets a fresh one; targets of one layer share it). Tools, tests and benchmarks see the whole tree instead.
#   plinkat_layer(plinkat_engine engine sound editions platform/audio ...)
function(plinkat_layer target)
  string(MD5 key "${ARGN}")
  string(SUBSTRING "${key}" 0 8 key)
  list(GET ARGN 0 first)
  string(REPLACE "/" "_" first "${first}")
  set(view ${CMAKE_BINARY_DIR}/layers/${first}-${key})
  foreach(folder ${ARGN})
    if(NOT IS_SYMLINK ${view}/${folder})
      get_filename_component(parent ${view}/${folder} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${view})
  set_target_properties(${target} PROPERTIES PLINKAT_LAYER_VIEW ${view} PLINKAT_LAYER_FOLDERS "${ARGN}")
endfunction()
