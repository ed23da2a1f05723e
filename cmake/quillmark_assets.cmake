# Stages the framework look, the site templates and the desktop program's layouts and icons beside the
# programs (bin/assets), where both programs look first, and copies the two browser libraries of the site
# script from their Debian packages into the framework's vendor folder there. The libraries are never
# committed; the site build copies vendor/ without build stamps.
find_file(QUILLMARK_MARKED_JS NAMES marked.umd.min.js marked.min.js PATHS /usr/share/javascript/marked NO_DEFAULT_PATH)
find_file(QUILLMARK_DOMPURIFY_JS NAMES purify.min.js PATHS /usr/share/nodejs/dompurify/dist NO_DEFAULT_PATH)
if(NOT QUILLMARK_MARKED_JS)
  message(FATAL_ERROR "marked is missing (/usr/share/javascript/marked): install libjs-marked, see scripts/install-deps")
endif()
if(NOT QUILLMARK_DOMPURIFY_JS)
  message(FATAL_ERROR "DOMPurify is missing (/usr/share/nodejs/dompurify): install node-dompurify, see scripts/install-deps")
endif()

set(QUILLMARK_STAGED_ASSETS ${QUILLMARK_BIN_DIR}/assets)
set(QUILLMARK_STAGED_VENDOR ${QUILLMARK_STAGED_ASSETS}/templates/site/framework/vendor)
# The staged folders are made afresh each build, so a file removed from assets/ does not linger there.
add_custom_target(quillmark_assets ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${QUILLMARK_STAGED_ASSETS}/lumora ${QUILLMARK_STAGED_ASSETS}/templates
          ${QUILLMARK_STAGED_ASSETS}/app
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/assets/lumora ${QUILLMARK_STAGED_ASSETS}/lumora
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/assets/app ${QUILLMARK_STAGED_ASSETS}/app
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/assets/templates ${QUILLMARK_STAGED_ASSETS}/templates
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLMARK_STAGED_VENDOR}
  COMMAND ${CMAKE_COMMAND} -E copy ${QUILLMARK_MARKED_JS} ${QUILLMARK_STAGED_VENDOR}/marked.min.js
  COMMAND ${CMAKE_COMMAND} -E copy ${QUILLMARK_DOMPURIFY_JS} ${QUILLMARK_STAGED_VENDOR}/purify.min.js
  COMMENT "Staging assets with the vendored browser libraries in ${QUILLMARK_STAGED_ASSETS}"
  VERBATIM)
