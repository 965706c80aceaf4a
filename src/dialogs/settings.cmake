# The settings dialog: its figures and texts without widgets, and the window.
target_sources(tavik_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/settingslogic.cpp)
target_sources(tavik_widgets PRIVATE ${CMAKE_CURRENT_LIST_DIR}/settingsdialog.cpp)
