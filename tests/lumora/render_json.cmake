# The render tree's JSON form (render_json.h), shared by the tests and the static-web fuzzer; the guard lets
# both include this file in one build.
if(NOT TARGET lumora_render_json)
  add_library(lumora_render_json STATIC ${CMAKE_CURRENT_LIST_DIR}/render_json.cpp)
  target_link_libraries(lumora_render_json PUBLIC lumora_core nlohmann_json::nlohmann_json)
  target_include_directories(lumora_render_json PUBLIC ${CMAKE_CURRENT_LIST_DIR})
endif()
