# The form runtime (ui::fmx): scene model, FMX loader and value decoding, layout, input,
# node access and popup menus. Portable: no window system, drawing or font library.
tl_add_library(tl_form
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/bitmap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/node.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scene.cpp
    ${CMAKE_CURRENT_LIST_DIR}/services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/node_lookup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wide_iequal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hsl_color.cpp
    ${CMAKE_CURRENT_LIST_DIR}/form_lines.cpp
    ${CMAKE_CURRENT_LIST_DIR}/form_values.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fmx_line.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fmx_object_parser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fmx_loader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/control_geometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/control_behaviours.cpp
    ${CMAKE_CURRENT_LIST_DIR}/focus_order.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pointer_input.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_editing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/node_access_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/node_access_items.cpp
    ${CMAKE_CURRENT_LIST_DIR}/node_access_geometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/node_write.cpp
    ${CMAKE_CURRENT_LIST_DIR}/node_handle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/input_watch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/popup_menu.cpp
  LINKS tl_text_primitives)
