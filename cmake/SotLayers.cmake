# sot_layer(NAME [USES layer...] [USES_PRIVATE layer...] [QT target...] SOURCES file...)
#
# A static library of the files listed (relative to the calling folder). Its
# headers are reached as "<folder>/<file>.h" through an include folder of
# its own in the build tree that holds a link to this folder and nothing
# else; the layers it uses pass theirs on. A layer therefore sees exactly
# the headers of the layers below it that it names; a layer used privately
# is not passed on (results reads the formats' blocks, but the run engine
# above it must not see the formats). A layer can use only
# layers declared before it, so the order of declaration is the order of
# the floors and no arrow can point back up.
function(sot_layer name)
  cmake_parse_arguments(LAYER "" "" "USES;USES_PRIVATE;QT;SOURCES" ${ARGN})
  foreach(used IN LISTS LAYER_USES LAYER_USES_PRIVATE)
    get_property(known GLOBAL PROPERTY SOT_LAYERS)
    if(NOT used IN_LIST known)
      message(FATAL_ERROR "layer ${name} uses ${used}, which is not a layer below it")
    endif()
  endforeach()
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  add_library(${name} STATIC)
  target_sources(${name} PRIVATE ${LAYER_SOURCES})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${LAYER_USES} ${LAYER_QT} PRIVATE ${LAYER_USES_PRIVATE})
  set_property(GLOBAL APPEND PROPERTY SOT_LAYERS ${name})
  # What the layer check needs: the layer's folder and the include folders it compiles with.
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layers/${name}.layer
       CONTENT "${CMAKE_CURRENT_SOURCE_DIR}\n$<JOIN:$<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>,\n>\n")
endfunction()
