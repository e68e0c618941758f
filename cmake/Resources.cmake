# plinkat_edition_resources(EDITION): defines the static library
# plinkat_resources_<symbol>, which holds `extern const ResourceTable
# resources_<symbol>` with every resource the edition carries.
#
# The resources are listed in editions/resources/<edition>.txt, one a line:
#   <name> <type> <source>
# where <source> says how the build makes the bytes:
#   content/songs/<x>.zvs       compiled by songc (the code of `zvo compile`)
#   content/drums/<kit>.txt     the drum <name> of that kit, by make_drums
#   content/waveforms/<x>.txt   the waveform table, by make_waveforms
#   menu                        the edition's menu template, by make_menu
#   picture, icon               the edition's picture and icon, drawn by
#                               plinkat_picture from content/pictures/<edition>.txt
# Every made file is also left in <build>/resources/<edition>/.

set(PLINKAT_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)

# Custom commands shared by several editions are defined once, by output.
function(_plinkat_generate output)
  get_property(defined GLOBAL PROPERTY PLINKAT_GENERATED_OUTPUTS)
  if(output IN_LIST defined)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY PLINKAT_GENERATED_OUTPUTS ${output})
  get_filename_component(dir ${output} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  cmake_parse_arguments(G "" "" "COMMAND;DEPENDS;OUTPUTS" ${ARGN})
  add_custom_command(OUTPUT ${output} ${G_OUTPUTS} COMMAND ${G_COMMAND}
                     DEPENDS ${G_DEPENDS} VERBATIM)
endfunction()

# Sets `out` to the file the build makes for one list row, and defines how.
function(_plinkat_resource_file edition name source out)
  set(gen ${PLINKAT_GENERATED_DIR})
  set(src ${CMAKE_SOURCE_DIR}/${source})
  if(source MATCHES "^content/songs/(.+)\\.zvs$")
    set(file ${gen}/songs/${CMAKE_MATCH_1}.zvo)
    _plinkat_generate(${file} COMMAND songc ${src} -o ${file} DEPENDS songc ${src})
  elseif(source MATCHES "^content/drums/(.+)\\.txt$")
    string(TOUPPER ${name} upper)
    set(file ${gen}/drums/${CMAKE_MATCH_1}/${upper}.wav)
    _plinkat_generate(${file} COMMAND make_drums ${src} ${name} ${file} DEPENDS make_drums ${src})
  elseif(source MATCHES "^content/waveforms/(.+)\\.txt$")
    set(file ${gen}/waveforms/${CMAKE_MATCH_1}.bin)
    _plinkat_generate(${file} COMMAND make_waveforms ${src} ${file} DEPENDS make_waveforms ${src})
  elseif(source STREQUAL "menu")
    set(file ${gen}/menus/${edition}/MAINMENU.txt)
    _plinkat_generate(${file} COMMAND make_menu ${edition} ${file} DEPENDS make_menu)
  elseif(source STREQUAL "picture" OR source STREQUAL "icon")
    set(bmp ${gen}/pictures/${edition}/PICTURE00.bmp)
    set(ico ${gen}/pictures/${edition}/icon.ico)
    set(recipe ${CMAKE_SOURCE_DIR}/content/pictures/${edition}.txt)
    if(NOT EXISTS ${recipe})
      message(FATAL_ERROR "edition ${edition} has no picture recipe: content/pictures/${edition}.txt")
    endif()
    _plinkat_generate(${bmp} OUTPUTS ${ico}
      COMMAND plinkat_picture --edition ${edition} --bmp ${bmp} --ico ${ico} DEPENDS plinkat_picture ${recipe})
    if(source STREQUAL "picture")
      set(file ${bmp})
    else()
      set(file ${ico})
    endif()
  else()
    message(FATAL_ERROR "editions/resources/${edition}.txt: ${name}: unknown source '${source}'")
  endif()
  set(${out} ${file} PARENT_SCOPE)
endfunction()

function(plinkat_edition_resources edition)
  plinkat_edition_symbol(${edition} sym)
  set(list_file ${CMAKE_SOURCE_DIR}/editions/resources/${edition}.txt)
  set(out_dir ${CMAKE_BINARY_DIR}/editions)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  set(rows "")
  set(files "")
  if(EXISTS ${list_file})
    file(STRINGS ${list_file} lines ENCODING UTF-8)
  else()
    message(WARNING "${list_file} is missing: edition ${edition} carries no resources")
    set(lines "")
  endif()
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    if(NOT line MATCHES "^([^ \t]+)[ \t]+([^ \t]+)[ \t]+([^ \t]+)$")
      message(FATAL_ERROR "${list_file}: expected <name> <type> <source>: ${line}")
    endif()
    set(name ${CMAKE_MATCH_1})
    set(type ${CMAKE_MATCH_2})
    _plinkat_resource_file(${edition} ${name} ${CMAKE_MATCH_3} file)
    string(APPEND rows "${name} ${type} ${file}\n")
    list(APPEND files ${file})
  endforeach()

  # Rewritten only when it changes, so a configure run does not force a rebuild.
  file(WRITE ${out_dir}/resources_${sym}.list.in "${rows}")
  configure_file(${out_dir}/resources_${sym}.list.in ${out_dir}/resources_${sym}.list COPYONLY)
  if(EMSCRIPTEN)  # the page fetches them as a file of the site instead (cmake/Web.cmake)
    plinkat_web_resource_pack(${edition} ${out_dir}/resources_${sym}.list "${files}")
    return()
  endif()
  set(cpp ${out_dir}/resources_${sym}.cpp)
  add_custom_command(OUTPUT ${cpp}
    COMMAND plinkat_embed ${sym} ${out_dir}/resources_${sym}.list ${cpp}
            ${CMAKE_BINARY_DIR}/resources/${edition}
    DEPENDS plinkat_embed ${out_dir}/resources_${sym}.list ${files}
    COMMENT "Resources of ${edition}" VERBATIM)
  add_library(plinkat_resources_${sym} STATIC ${cpp})
  plinkat_layer(plinkat_resources_${sym} ${PLINKAT_LAYER_EDITIONS})
  target_link_libraries(plinkat_resources_${sym} PUBLIC plinkat_platform)
endfunction()
