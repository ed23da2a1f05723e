# quillmark_module_headers(<target> <folder>): the target's headers are included from the repository root
# ("docengine/pages/page_writer.h"), but a target sees only its own folder and those of the targets it links.
# Each target gets an include root of its own in the build tree holding one link to its folder, so an include
# that reaches up or sideways to a module the target does not link fails to compile.
function(quillmark_module_headers target folder)
  set(root ${CMAKE_BINARY_DIR}/module-include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
