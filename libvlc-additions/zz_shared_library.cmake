# The one shared library with every function we add to the playback library. Included
# last in this folder, after the fragments that contributed sources.
get_property(tl_vlc_sources GLOBAL PROPERTY TL_VLC_ADDITIONS_SOURCES)
get_property(tl_vlc_links GLOBAL PROPERTY TL_VLC_ADDITIONS_LINKS)
get_property(tl_vlc_pkg GLOBAL PROPERTY TL_VLC_ADDITIONS_PKG)
if(tl_vlc_sources)
  list(REMOVE_DUPLICATES tl_vlc_pkg)
  pkg_check_modules(tolvane_vlc_PKG REQUIRED IMPORTED_TARGET GLOBAL libvlc ${tl_vlc_pkg})
  add_library(tolvane_vlc SHARED ${tl_vlc_sources})
  target_include_directories(tolvane_vlc PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(tolvane_vlc PRIVATE ${TL_WARNINGS})
  target_link_libraries(tolvane_vlc PUBLIC PkgConfig::tolvane_vlc_PKG ${tl_vlc_links}
                        Threads::Threads)
  set_target_properties(tolvane_vlc PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${TL_APP_FRAMEWORKS_DIR}
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
  # Libraries it loads on first use are built with it, so its users find them in place.
  foreach(loaded IN ITEMS tolvane_media_tools tolvane_voice_mix)
    if(TARGET ${loaded})
      add_dependencies(tolvane_vlc ${loaded})
    endif()
  endforeach()
endif()
