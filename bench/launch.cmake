if(TARGET tabrix_records)
  add_executable(launch_bench ${CMAKE_CURRENT_LIST_DIR}/launch_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/LargeBusiness.cpp)
  target_link_libraries(launch_bench PRIVATE tabrix_records SQLite::SQLite3)
endif()
