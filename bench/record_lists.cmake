if(TARGET tabrix_controls)
  add_executable(record_lists_bench ${CMAKE_CURRENT_LIST_DIR}/record_lists_bench.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/UnevenBusiness.cpp)
  target_link_libraries(record_lists_bench PRIVATE tabrix_controls benchmark::benchmark SQLite::SQLite3 Qt6::Widgets)
endif()
