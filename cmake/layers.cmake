# The layers of the program: one folder under src/, one library torvel_<name>, one include folder
# src/<name>/include/<name>/ that only what links the layer sees.
#
# torvel_layer(NAME SOURCES file... [LINKS layer...])
#   adds the library with its sources, its public include folder and the project's warnings, and
#   links the layers named under LINKS (below it, publicly: what links this layer sees theirs).
#   Each layer is recorded, in the order of the calls, in the global property TORVEL_LAYERS, and
#   what it links in TORVEL_LINKS_<name>. A layer can only link one recorded before it: a link
#   upwards fails the configuration.
function(torvel_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "torvel_layer(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  get_property(layers GLOBAL PROPERTY TORVEL_LAYERS)
  set(libraries)
  foreach(below IN LISTS arg_LINKS)
    if(NOT below IN_LIST layers)
      message(FATAL_ERROR "layer ${name} links ${below}, which is not a layer below it")
    endif()
    list(APPEND libraries torvel_${below})
  endforeach()
  add_library(torvel_${name} ${arg_SOURCES})
  target_include_directories(torvel_${name} PUBLIC include)
  target_link_libraries(torvel_${name} PUBLIC ${libraries} PRIVATE torvel_warnings)
  set_property(GLOBAL APPEND PROPERTY TORVEL_LAYERS ${name})
  set_property(GLOBAL PROPERTY TORVEL_LINKS_${name} ${arg_LINKS})
endfunction()

# The layers `layer` sees: itself and all it links, directly or through another layer.
function(torvel_layer_closure out layer)
  set(seen)
  set(open ${layer})
  while(open)
    list(POP_FRONT open next)
    if(next IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${next})
    get_property(links GLOBAL PROPERTY TORVEL_LINKS_${next})
    list(APPEND open ${links})
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()
