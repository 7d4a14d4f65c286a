if(TARGET tabrix_controls)
  add_executable(controls_bench ${CMAKE_CURRENT_LIST_DIR}/controls_bench.cpp)
  target_link_libraries(controls_bench PRIVATE tabrix_controls benchmark::benchmark Qt6::Widgets)
endif()
