if(TARGET tabrix_db)
  add_executable(db_bench ${CMAKE_CURRENT_LIST_DIR}/db_bench.cpp)
  target_link_libraries(db_bench PRIVATE tabrix_db benchmark::benchmark SQLite::SQLite3)
endif()
