if(TARGET tabrix_windows)
  add_executable(payments_bench ${CMAKE_CURRENT_LIST_DIR}/payments_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/UnevenBusiness.cpp)
  target_link_libraries(payments_bench PRIVATE tabrix_windows benchmark::benchmark SQLite::SQLite3 Qt6::Widgets)
endif()
