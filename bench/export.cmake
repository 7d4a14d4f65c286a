if(TARGET tabrix_records)
  add_executable(export_bench ${CMAKE_CURRENT_LIST_DIR}/export_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/LargeBusiness.cpp)
  target_link_libraries(export_bench PRIVATE tabrix_records benchmark::benchmark SQLite::SQLite3)
endif()
