# Included from the top-level CMakeLists.txt before any target: with QUILLMARK_FUZZ every target of the
# build is compiled for libFuzzer with AddressSanitizer and UBSan, and fuzz/ is added after the others.
if(NOT QUILLMARK_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "QUILLMARK_FUZZ needs clang's libFuzzer: configure with CXX=clang++-14 (scripts/fuzz does)")
endif()
# Instrumentation for everything a fuzzer links; the fuzzer's own main comes in at its link step.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
