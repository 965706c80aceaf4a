# The Debian package built with cpack from this build folder.
find_program(TAVIK_DPKG_DEB dpkg-deb)
if(TAVIK_DPKG_DEB AND NOT WIN32)
  add_test(NAME package_deb COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package/check_deb.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(package_deb PROPERTIES TIMEOUT 300 LABELS package)
else()
  message(STATUS "Package test skipped: it needs dpkg-deb")
endif()
