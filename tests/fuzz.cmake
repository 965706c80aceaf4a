# The fuzz targets (tests/fuzz) are built with clang, in a build folder of
# their own (<build>/fuzz), and run with the label "fuzz" a bounded number of
# times over the seeds in tests/fuzz/corpus: a few seconds each.
option(TAVIK_BUILD_FUZZ "Build and run the fuzz targets (needs clang)" ON)
# They fuzz the code on the building machine: never in a cross build.
if(TAVIK_BUILD_FUZZ AND NOT CMAKE_CROSSCOMPILING)
  find_program(TAVIK_CLANGXX NAMES clang++ clang++-14)
  if(NOT TAVIK_CLANGXX)
    message(WARNING "clang++ not found: the fuzz targets are not built (scripts/deps.sh test installs it)")
  else()
    include(ExternalProject)
    set(fuzz_build ${CMAKE_BINARY_DIR}/fuzz)
    ExternalProject_Add(tavik_fuzz
      SOURCE_DIR ${TAVIK_TEST_SOURCE_DIR}/fuzz
      BINARY_DIR ${fuzz_build}
      CMAKE_ARGS -DCMAKE_CXX_COMPILER=${TAVIK_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQt6_DIR=${Qt6_DIR}
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON
      USES_TERMINAL_BUILD OFF)
    # Runs for each target: about as many as its inputs take a few seconds.
    set(fuzz_runs cp1251=60000 datafile=3000 journal=3000 settings=60000 desktopentry=6000 exec=60000)
    foreach(entry IN LISTS fuzz_runs)
      string(REPLACE "=" ";" pair ${entry})
      list(GET pair 0 name)
      list(GET pair 1 runs)
      add_test(NAME fuzz_${name}
        COMMAND ${CMAKE_COMMAND} -DFUZZER=${fuzz_build}/fuzz_${name} -DSEEDS=${TAVIK_TEST_SOURCE_DIR}/fuzz/corpus/${name}
                -DWORK=${fuzz_build}/corpus-grown/${name} -DRUNS=${runs} -P ${TAVIK_TEST_SOURCE_DIR}/fuzz/run.cmake)
      set_tests_properties(fuzz_${name} PROPERTIES LABELS fuzz TIMEOUT 300)
    endforeach()
  endif()
endif()
