# The layers of docs/architecture.md: which folder may include which. A
# cmake script, so it runs wherever the build runs, the cross build too.
add_test(NAME layering
         COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR}/src -P ${TAVIK_TEST_SOURCE_DIR}/layering/check.cmake)
add_test(NAME layering_fixture
         COMMAND ${CMAKE_COMMAND} -DCHECK=${TAVIK_TEST_SOURCE_DIR}/layering/check.cmake
                 -DSRC=${TAVIK_TEST_SOURCE_DIR}/fixtures/layering -P ${TAVIK_TEST_SOURCE_DIR}/layering/expect.cmake)
