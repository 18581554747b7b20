# How a Node.js addon of this project is built: one .node library, hidden visibility, whose only
# dynamic symbols are the ones it names (a version script on ELF; Apple's linker takes the names
# one by one), and whose static libraries export nothing. The headers come from
# NODE_API_HEADERS_DIR: node-api-headers' include directory, or Node.js's own include/node. The floor addons of the
# JavaScript benchmark are built with the same function, so they share the module's flags.
include_guard(GLOBAL)

# msgscan_node_module(<target> <output_dir> EXPORTS <symbol>... SOURCES <source>...)
function(msgscan_node_module target output_dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXPORTS;SOURCES")
  add_library(${target} MODULE ${arg_SOURCES})
  target_include_directories(${target} SYSTEM PRIVATE "${NODE_API_HEADERS_DIR}")
  target_compile_options(${target} PRIVATE ${MSGSCAN_TLS_MODEL})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ".node"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY "${output_dir}")
  if(APPLE)
    foreach(symbol IN LISTS arg_EXPORTS)
      target_link_options(${target} PRIVATE "LINKER:-exported_symbol,_${symbol}")
    endforeach()
  else()
    list(JOIN arg_EXPORTS "; " globals)
    set(version_script "${CMAKE_CURRENT_BINARY_DIR}/${target}.exports.map")
    file(CONFIGURE OUTPUT "${version_script}"
         CONTENT "{\n  global: @globals@;\n  local: *;\n};\n" @ONLY)
    set_target_properties(${target} PROPERTIES LINK_DEPENDS "${version_script}")
    target_link_options(${target} PRIVATE
      "LINKER:--version-script=${version_script}"
      "LINKER:--exclude-libs,ALL")
  endif()
endfunction()

# msgscan_addon(<target> <output_dir> <source>...): the scanner under the Node-API layer, with
# napi_register_module_v1 as its one entry point. It reaches Node-API through the process's symbol
# table at run time (host_api.h), so it links against nothing of node: --no-undefined proves it.
function(msgscan_addon target output_dir)
  msgscan_node_module(${target} "${output_dir}" EXPORTS napi_register_module_v1 SOURCES ${ARGN})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PRIVATE msgscan_core msgscan_is_utf8 ${CMAKE_DL_LIBS})
  if(NOT APPLE)
    target_link_options(${target} PRIVATE "LINKER:--no-undefined")
  endif()
endfunction()
