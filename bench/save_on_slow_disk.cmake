if(TARGET tabrix_windows)
  add_executable(save_on_slow_disk_bench ${CMAKE_CURRENT_LIST_DIR}/save_on_slow_disk_bench.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/LargeBusiness.cpp)
  target_link_libraries(save_on_slow_disk_bench PRIVATE tabrix_windows SQLite::SQLite3 Qt6::Widgets ${CMAKE_DL_LIBS})
endif()
