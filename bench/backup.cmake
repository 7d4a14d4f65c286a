if(TARGET tabrix_db)
  add_executable(backup_bench ${CMAKE_CURRENT_LIST_DIR}/backup_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/LargeBusiness.cpp)
  target_link_libraries(backup_bench PRIVATE tabrix_db SQLite::SQLite3 benchmark::benchmark)
endif()
