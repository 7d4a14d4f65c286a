if(TARGET tabrix_templates)
  add_executable(templates_bench ${CMAKE_CURRENT_LIST_DIR}/templates_bench.cpp)
  target_link_libraries(templates_bench PRIVATE tabrix_templates benchmark::benchmark Qt6::Gui)
endif()
