if(TARGET tabrix_windows)
  add_executable(viewer_bench ${CMAKE_CURRENT_LIST_DIR}/viewer_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/UnevenBusiness.cpp)
  target_link_libraries(viewer_bench PRIVATE tabrix_windows benchmark::benchmark SQLite::SQLite3 Qt6::Widgets)
endif()
