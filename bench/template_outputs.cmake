if(TARGET tabrix_template_outputs)
  add_executable(template_outputs_bench ${CMAKE_CURRENT_LIST_DIR}/template_outputs_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/LargeBusiness.cpp)
  target_link_libraries(template_outputs_bench PRIVATE tabrix_template_outputs benchmark::benchmark Qt6::Widgets
                        Qt6::PrintSupport SQLite::SQLite3)
endif()
