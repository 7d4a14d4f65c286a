if(TARGET tabrix_frame)
  add_executable(save_during_copy_bench ${CMAKE_CURRENT_LIST_DIR}/save_during_copy_bench.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/LargeBusiness.cpp)
  target_link_libraries(save_during_copy_bench PRIVATE tabrix_frame tabrix_db SQLite::SQLite3 Qt6::Core)
endif()
