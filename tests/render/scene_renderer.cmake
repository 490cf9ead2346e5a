tl_add_test(tl_gpu_backend_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/gpu_backend_test.cpp
  LINKS tl_gpu_backend)

# Frames, host callbacks, signature style sheets and pictures encoded at test time, shared by
# the renderer's tests and benchmark.
pkg_check_modules(tl_render_test_support_PKG REQUIRED IMPORTED_TARGET zlib libpng libjpeg)
add_library(tl_render_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/text_engine_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/renderer_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/signature_probe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_encoding.cpp)
target_compile_options(tl_render_test_support PRIVATE ${TL_WARNINGS})
target_link_libraries(tl_render_test_support PUBLIC tl_scene_renderer tl_test_support
                      PkgConfig::tl_render_test_support_PKG)

tl_add_test(tl_scene_renderer_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/image_decoder_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nine_slice_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/drawing_cache_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layer_cache_test.cpp
  LINKS tl_render_test_support tl_scene_renderer)

# Rendering on the real fonts and artwork (or a signature style sheet made at test time).
tl_add_test(tl_scene_renderer_integration_tests LABEL integration
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/shared_fmx_renderer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layer_rendering_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/renderer_files_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/renderer_text_services_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/style_patch_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/control_painting_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/input_control_painting_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/string_grid_painting_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_gallery_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reference_image_test.cpp
  LINKS tl_render_test_support tl_scene_renderer)

# The committed artwork against its generator, and against what the program needs of it.
tl_add_test(tl_artwork_tests LABEL integration
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/artwork_test.cpp
  LINKS tl_artwork tl_scene_renderer tl_settings)
target_compile_definitions(tl_artwork_tests PRIVATE TL_APP_ASSETS_DIR="${TL_APP_ASSETS_DIR}")
add_dependencies(tl_artwork_tests tl_assets)

# The fuzzer of the image decoder. New crashes it finds go into
# tests/render/fixtures/image-fuzz/, which ImageDecoder.KeptFuzzInputsEndCleanly replays.
# A forged header may ask for a picture of up to 2^25 pixels (and a JPEG for up to 512 MB of
# the library's working memory): a minute of such inputs under the address sanitizer has
# grown past 2 GB of resident memory without any single input needing more than a fraction.
tl_add_fuzz_run(image_fuzz
  MAX_LEN 65536
  RSS_LIMIT_MB 4096
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/fixtures/image-fuzz
  USES_TERMINAL
  COMMENT "Fuzzing the image decoder for a minute")
