if(TARGET tabrix_records)
  add_executable(records_entries_bench ${CMAKE_CURRENT_LIST_DIR}/records_entries_bench.cpp)
  target_link_libraries(records_entries_bench PRIVATE tabrix_records benchmark::benchmark SQLite::SQLite3)
endif()
