# Helpers shared by every component's fragment.

set(TL_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)

# A build folder of its own (tools/test.sh makes build-asan in CI) compiles everything with
# AddressSanitizer and UndefinedBehaviorSanitizer; any undefined behaviour fails the test.
option(TL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(TL_SANITIZE)
  set(tl_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  # GCC's uninitialised-use analysis gives false alarms inside std::regex and std::function
  # once instrumented; the ordinary build keeps the warning.
  add_compile_options(${tl_sanitizers} -O1 -Wno-maybe-uninitialized)
  add_link_options(${tl_sanitizers})
endif()

# `unit_tests` builds only the unit-label test programs (the sanitizer run needs no more).
function(tl_add_unit_tests_target)
  get_property(programs GLOBAL PROPERTY TL_UNIT_TESTS)
  add_custom_target(unit_tests DEPENDS ${programs})
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tl_add_unit_tests_target)

# Includes every *.cmake fragment of a folder and of its sub-layer folders (playback/video,
# ...), in name order. A subfolder with a CMakeLists.txt of its own is added elsewhere.
function(tl_include_fragments dir)
  file(GLOB fragments CONFIGURE_DEPENDS ${dir}/*.cmake ${dir}/*/*.cmake)
  list(SORT fragments)
  foreach(fragment IN LISTS fragments)
    get_filename_component(fragment_dir ${fragment} DIRECTORY)
    if(fragment_dir STREQUAL dir OR NOT EXISTS ${fragment_dir}/CMakeLists.txt)
      include(${fragment})
    endif()
  endforeach()
endfunction()

# tl_add_library(NAME SOURCES files... [LINKS targets...] [PKG pkg-config modules...])
# A static library of one component; headers are included from the source root.
function(tl_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PKG" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TL_WARNINGS})
  if(ARG_PKG)
    pkg_check_modules(${name}_PKG REQUIRED IMPORTED_TARGET GLOBAL ${ARG_PKG})
    target_link_libraries(${name} PUBLIC PkgConfig::${name}_PKG)
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} Threads::Threads)
endfunction()

# tl_add_test(NAME LABEL unit|integration|gui [QUIET] SOURCES files... [LINKS targets...])
# One GoogleTest program per component and label; every case is its own CTest test. QUIET adds
# the label quiet: cases that still need a machine with time to spare, which tools/test.sh runs
# after the rest, one at a time; the program's sources say why.
function(tl_add_test name)
  cmake_parse_arguments(ARG "QUIET" "LABEL" "SOURCES;LINKS" ${ARGN})
  if(NOT ARG_LABEL MATCHES "^(unit|integration|gui)$")
    message(FATAL_ERROR "tl_add_test(${name}): LABEL must be unit, integration or gui")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} tl_test_support GTest::gtest GTest::gmock
                        GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 600)
  if(ARG_QUIET)
    # The discovery passes no list of labels through: a script that CTest reads after the
    # discovered cases gives them both.
    set(quiet_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_quiet.cmake")
    file(WRITE "${quiet_script}"
         "foreach(quiet_test IN LISTS ${name}_TESTS)\n"
         "  set_tests_properties(\"\${quiet_test}\" PROPERTIES LABELS \"${ARG_LABEL};quiet\")\n"
         "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${quiet_script}")
  endif()
  if(ARG_LABEL STREQUAL "unit")
    set_property(GLOBAL APPEND PROPERTY TL_UNIT_TESTS ${name})
  endif()
endfunction()

# tl_add_benchmark(NAME SOURCES files... [LINKS targets...] [OWN_MAIN])
# Google Benchmark programs; the `bench` target runs them all. OWN_MAIN for a program
# that reports more than the library's table (a comparison with a reference tool).
function(tl_add_benchmark name)
  cmake_parse_arguments(ARG "OWN_MAIN" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} tl_test_support benchmark::benchmark)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE benchmark::benchmark_main)
  endif()
  set_property(GLOBAL APPEND PROPERTY TL_BENCHMARKS ${name})
endfunction()

# tl_add_vlc_additions(SOURCES files... [LINKS targets...] [PKG pkg-config modules...])
# Sources of the functions we add to the playback library. They are collected from every
# fragment into one shared library, `tolvane_vlc`, placed in the application's
# Frameworks folder beside the system libvlc it links (libvlc-additions/zz_shared_library.cmake).
function(tl_add_vlc_additions)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PKG" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TL_VLC_ADDITIONS_SOURCES ${ARG_SOURCES})
  set_property(GLOBAL APPEND PROPERTY TL_VLC_ADDITIONS_LINKS ${ARG_LINKS})
  set_property(GLOBAL APPEND PROPERTY TL_VLC_ADDITIONS_PKG ${ARG_PKG})
endfunction()

# tl_add_vlc_plugin(NAME SOURCES files... [LINKS targets...] [PKG pkg-config modules...])
# A playback-library plug-in on the VLC 3 module interface: lib<NAME>_plugin.so in the
# application's plug-in folder (VLC scans it through VLC_PLUGIN_PATH and ignores files
# whose names do not end in _plugin.so). NAME is also the module's name.
function(tl_add_vlc_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PKG" ${ARGN})
  if(NOT TARGET PkgConfig::tl_vlc_plugin_PKG)
    pkg_check_modules(tl_vlc_plugin_PKG REQUIRED IMPORTED_TARGET GLOBAL vlc-plugin)
  endif()
  add_library(${name}_plugin MODULE ${ARG_SOURCES})
  set_target_properties(${name}_plugin PROPERTIES
    PREFIX "lib"
    LIBRARY_OUTPUT_DIRECTORY ${TL_APP_PLUGINS_DIR}
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
  target_include_directories(${name}_plugin PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name}_plugin PRIVATE ${TL_WARNINGS})
  target_compile_definitions(${name}_plugin PRIVATE MODULE_STRING="${name}")
  if(ARG_PKG)
    pkg_check_modules(${name}_plugin_PKG REQUIRED IMPORTED_TARGET GLOBAL ${ARG_PKG})
    target_link_libraries(${name}_plugin PRIVATE PkgConfig::${name}_plugin_PKG)
  endif()
  target_link_libraries(${name}_plugin PRIVATE ${ARG_LINKS} PkgConfig::tl_vlc_plugin_PKG
                        Threads::Threads)
  target_link_options(${name}_plugin PRIVATE -Wl,--no-undefined)
endfunction()

# tl_add_fuzz_run(NAME MAX_LEN bytes SEEDS folders... [DICT file] [RSS_LIMIT_MB megabytes]
#                 [MALLOC_LIMIT_MB megabytes] [USES_TERMINAL] COMMENT text)
# The run target NAME of the libFuzzer sub-project in the calling fragment's fuzz/ folder,
# whose program is tl_NAME: it configures and builds the sub-project with clang apart from
# this build (in <build>/NAME with "-" for "_"), then fuzzes for TL_FUZZ_SECONDS from its
# own corpus and the seed folders. New crashes land in that folder's artifacts/; kept as
# fixtures, the replay tests run them every time. The `fuzz` target runs every NAME.
# Any one allocation over MALLOC_LIMIT_MB (2048 unless given) is a finding; the whole process
# may grow to RSS_LIMIT_MB (2048 unless given) before the run counts as out of memory.
# Without clang++ there is no run target.
function(tl_add_fuzz_run name)
  cmake_parse_arguments(ARG "USES_TERMINAL" "MAX_LEN;DICT;RSS_LIMIT_MB;MALLOC_LIMIT_MB;COMMENT" "SEEDS" ${ARGN})
  find_program(TL_CLANGXX clang++)
  if(NOT TL_CLANGXX)
    return()
  endif()
  string(REPLACE "_" "-" folder ${name})
  set(dir ${CMAKE_BINARY_DIR}/${folder})
  if(NOT ARG_RSS_LIMIT_MB)
    set(ARG_RSS_LIMIT_MB 2048)
  endif()
  if(NOT ARG_MALLOC_LIMIT_MB)
    set(ARG_MALLOC_LIMIT_MB 2048)
  endif()
  set(options -max_total_time=${TL_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=${ARG_RSS_LIMIT_MB}
              -malloc_limit_mb=${ARG_MALLOC_LIMIT_MB}
              -max_len=${ARG_MAX_LEN})
  if(ARG_DICT)
    list(APPEND options -dict=${ARG_DICT})
  endif()
  set(terminal)
  if(ARG_USES_TERMINAL)
    set(terminal USES_TERMINAL)
  endif()
  # The sub-projects compile through ccache like the main build, so a second run only fuzzes.
  set(launcher)
  set(build_env)
  if(CCACHE_PROGRAM)
    set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${CCACHE_PROGRAM})
    set(build_env ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true)
  endif()
  add_custom_target(${name}
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/fuzz -B ${dir} -G Ninja
            -DCMAKE_CXX_COMPILER=${TL_CLANGXX} -DTL_SOURCE_DIR=${CMAKE_SOURCE_DIR} ${launcher}
    COMMAND ${build_env} ${CMAKE_COMMAND} --build ${dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/corpus ${dir}/artifacts
    COMMAND ${dir}/tl_${name} ${options} -artifact_prefix=${dir}/artifacts/ ${dir}/corpus
            ${ARG_SEEDS}
    ${terminal}
    COMMENT "${ARG_COMMENT}")
  set_property(GLOBAL APPEND PROPERTY TL_FUZZ_RUNS ${name})
endfunction()
