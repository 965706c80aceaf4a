target_sources(tavik_platform_fake PRIVATE ${CMAKE_CURRENT_LIST_DIR}/fake/fakeplatform.cpp)
