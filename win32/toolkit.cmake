# The window toolkit's sources, in toolkit/, and the failure helper it shares with the rest.
target_sources(win32_layer PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit/accessible.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit/button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit/combo_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit/control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit/cursor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit/drawn_control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit/focus_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit/focus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit/fonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit/label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit/main_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit/memo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit/message_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit/paint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit/panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit/progress_bar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit/taskbar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit/timer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit/win32_toolkit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit/window_procedure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit/windowed_control.cpp)
target_link_libraries(win32_layer PUBLIC user32 gdi32 comctl32 ole32 uuid)
