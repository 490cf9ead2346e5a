# Installation under the prefix: the application folder in lib/tolvane, the `tolvane`
# launcher in bin, a desktop entry offering the player for video and audio files, and the
# icon. The launcher finds the folder relative to itself, so the prefix can be moved.
set(TL_INSTALL_APP_PARENT lib/tolvane)

# Video and audio types only: subtitles, playlists and pictures are opened from inside.
set(TL_DESKTOP_MIME_TYPES
  video/mp4 video/x-m4v video/quicktime video/x-matroska video/webm video/x-msvideo video/avi
  video/mpeg video/mp2t video/x-flv video/ogg video/3gpp video/3gpp2 video/x-ms-wmv video/x-ms-asf
  video/dv video/x-ogm+ogg video/vnd.avi
  audio/mpeg audio/mp4 audio/x-m4a audio/aac audio/flac audio/x-flac audio/ogg audio/x-vorbis+ogg
  audio/opus audio/x-opus+ogg audio/wav audio/x-wav audio/x-matroska audio/webm audio/x-ms-wma
  audio/ac3 audio/x-aiff audio/x-ape audio/x-wavpack audio/x-musepack)
list(JOIN TL_DESKTOP_MIME_TYPES ";" tl_mime_types)
set(tl_mime_types "${tl_mime_types};")

# The launcher beside the build's application folder, which tools/play.sh starts.
set(TL_LAUNCHER_APP TolvaneX.app)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tolvane.in ${CMAKE_BINARY_DIR}/tolvane @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(TL_LAUNCHER_APP ../${TL_INSTALL_APP_PARENT}/TolvaneX.app)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tolvane.in ${CMAKE_BINARY_DIR}/install/tolvane @ONLY)

install(DIRECTORY ${TL_APP_DIR} DESTINATION ${TL_INSTALL_APP_PARENT} USE_SOURCE_PERMISSIONS)
# The build's program also searches the build tree for its libraries; the installed one only
# its own folder.
install(CODE "
  file(RPATH_SET FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TL_INSTALL_APP_PARENT}/TolvaneX.app/Contents/MacOS/TolvaneX\"
       NEW_RPATH \"\\\$ORIGIN/../Frameworks\")
")
install(PROGRAMS ${CMAKE_BINARY_DIR}/install/tolvane DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/TolvaneX.png DESTINATION share/icons/hicolor/256x256/apps
        RENAME tolvane.png)
# The desktop entry names the launcher by its full path, which is known only once the
# prefix is (`cmake --install --prefix` may choose another than the configured one).
install(CODE "
  set(TL_DESKTOP_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/bin/tolvane\")
  set(TL_DESKTOP_MIME_TYPES \"${tl_mime_types}\")
  set(tl_desktop_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/tolvane.desktop\")
  message(STATUS \"Installing: \${tl_desktop_file}\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/tolvane.desktop.in\" \"\${tl_desktop_file}\" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${tl_desktop_file}\")
")
