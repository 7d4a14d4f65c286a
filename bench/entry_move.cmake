if(TARGET tabrix_records)
  add_executable(entry_move_bench ${CMAKE_CURRENT_LIST_DIR}/entry_move_bench.cpp)
  target_link_libraries(entry_move_bench PRIVATE tabrix_records benchmark::benchmark SQLite::SQLite3)
endif()
