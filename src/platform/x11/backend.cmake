# The Linux/X11 back end. Every .cpp in this folder belongs to it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
# Desktop entries are read and started by GLib's rules, as the desktop does.
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-unix-2.0)
file(GLOB TAVIK_X11_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
find_package(Qt6 QUIET COMPONENTS DBus)
if(NOT TARGET Qt6::DBus)
  # Without QtDBus, Alt+X is an X11 key grab only.
  list(REMOVE_ITEM TAVIK_X11_SOURCES ${CMAKE_CURRENT_LIST_DIR}/shortcutportal.cpp
       ${CMAKE_CURRENT_LIST_DIR}/kglobalaccel.cpp ${CMAKE_CURRENT_LIST_DIR}/waylandhotkey.cpp)
endif()
add_library(tavik_platform_x11 STATIC ${TAVIK_X11_SOURCES})
target_link_libraries(tavik_platform_x11 PUBLIC tavik_image Qt6::Widgets PRIVATE PkgConfig::XCB PkgConfig::GIO)
if(TARGET Qt6::DBus)
  target_link_libraries(tavik_platform_x11 PUBLIC Qt6::DBus)
  target_compile_definitions(tavik_platform_x11 PUBLIC TAVIK_HAVE_QTDBUS=1)
endif()
