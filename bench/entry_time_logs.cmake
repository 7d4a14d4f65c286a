if(TARGET tabrix_windows)
  add_executable(entry_time_logs_bench ${CMAKE_CURRENT_LIST_DIR}/entry_time_logs_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/LargeBusiness.cpp)
  target_link_libraries(entry_time_logs_bench PRIVATE tabrix_windows benchmark::benchmark SQLite::SQLite3 Qt6::Widgets)
endif()
