if(TARGET tabrix_windows)
  add_executable(entry_window_bench ${CMAKE_CURRENT_LIST_DIR}/entry_window_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/LargeBusiness.cpp)
  target_link_libraries(entry_window_bench PRIVATE tabrix_windows benchmark::benchmark SQLite::SQLite3 Qt6::Widgets)
endif()
