# Message boxes, the texts of standard buttons and Qt's own texts, and
# names shown as plain text.
target_sources(tavik_widgets PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/messagebox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qttexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plaintext.cpp
)
