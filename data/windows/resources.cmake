# The resources of the Windows executable: its icon, made at build time from
# the pictures of the Linux icon (data/icons), its version information from
# the project's version, and its manifest. Included by src/app/CMakeLists.txt
# for WIN32 builds.
set(TAVIK_WIN_RES ${CMAKE_BINARY_DIR}/data/windows)
set(TAVIK_WIN_ICO ${TAVIK_WIN_RES}/tavik-ledge.ico)
set(TAVIK_WIN_MANIFEST ${TAVIK_WIN_RES}/tavik-ledge.manifest)
set(TAVIK_ICON_PNG_DIR ${CMAKE_SOURCE_DIR}/data/icons)

# Windows picks the size it draws from these: the small ones as bitmaps,
# 256 pixels as PNG (as Windows Vista and later store it).
set(TAVIK_ICO_BITMAPS)
foreach(size 16 24 32 48 64 128)
  list(APPEND TAVIK_ICO_BITMAPS ${TAVIK_ICON_PNG_DIR}/org.tavikledge.TavikLedge-${size}.png)
endforeach()
set(TAVIK_ICO_LARGE ${TAVIK_ICON_PNG_DIR}/org.tavikledge.TavikLedge-256.png)

# icoutils' icotool, else ImageMagick.
find_program(TAVIK_ICOTOOL icotool)
find_program(TAVIK_MAGICK NAMES magick)
if(NOT TAVIK_MAGICK AND NOT CMAKE_HOST_WIN32)
  # ImageMagick 6 (on Windows, convert.exe is the system's disk tool).
  find_program(TAVIK_MAGICK NAMES convert)
endif()
if(TAVIK_ICOTOOL)
  set(TAVIK_ICO_COMMAND ${TAVIK_ICOTOOL} -c -o ${TAVIK_WIN_ICO} ${TAVIK_ICO_BITMAPS} -r ${TAVIK_ICO_LARGE})
elseif(TAVIK_MAGICK)
  set(TAVIK_ICO_COMMAND ${TAVIK_MAGICK} ${TAVIK_ICO_BITMAPS} ${TAVIK_ICO_LARGE} ${TAVIK_WIN_ICO})
else()
  message(FATAL_ERROR "The Windows icon is made with icotool (Debian: icoutils) or ImageMagick; neither was found")
endif()
add_custom_command(OUTPUT ${TAVIK_WIN_ICO}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVIK_WIN_RES}
                   COMMAND ${TAVIK_ICO_COMMAND}
                   DEPENDS ${TAVIK_ICO_BITMAPS} ${TAVIK_ICO_LARGE}
                   COMMENT "Making the program's icon"
                   VERBATIM)

configure_file(${CMAKE_CURRENT_LIST_DIR}/tavik-ledge.manifest.in ${TAVIK_WIN_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tavik-ledge.rc.in ${TAVIK_WIN_RES}/tavik-ledge.rc @ONLY)
target_sources(tavik-ledge PRIVATE ${TAVIK_WIN_RES}/tavik-ledge.rc)
# The resource compiler does not see that the script includes these.
set_source_files_properties(${TAVIK_WIN_RES}/tavik-ledge.rc PROPERTIES
                            OBJECT_DEPENDS "${TAVIK_WIN_ICO};${TAVIK_WIN_MANIFEST}")
