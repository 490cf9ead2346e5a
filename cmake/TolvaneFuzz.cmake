# Shared set-up of the libFuzzer sub-projects in tests/<layer>/fuzz/. Each is configured
# with clang apart from the main build by a run target (tl_add_fuzz_run), which passes
# TL_SOURCE_DIR, the repository root. Fuzzers compile the sources they test directly, so
# the sanitizers reach every line.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
if(NOT TL_SOURCE_DIR)
  message(FATAL_ERROR "TL_SOURCE_DIR must name the repository root")
endif()

# tl_add_fuzzer(NAME HARNESS files... SOURCES files... [LINKS targets...])
# One libFuzzer program with AddressSanitizer and UndefinedBehaviorSanitizer; any undefined
# behaviour stops the run like a crash. HARNESS names files of the fuzz folder, SOURCES the
# tested files relative to the repository root.
function(tl_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "HARNESS;SOURCES;LINKS" ${ARGN})
  list(TRANSFORM ARG_HARNESS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  list(TRANSFORM ARG_SOURCES PREPEND ${TL_SOURCE_DIR}/)
  add_executable(${name} ${ARG_HARNESS} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${TL_SOURCE_DIR})
  set(sanitizers -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  target_compile_options(${name} PRIVATE ${sanitizers} -g -O1 -Wall -Wextra -Werror)
  target_link_options(${name} PRIVATE ${sanitizers})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
endfunction()
