if(TARGET tabrix_template_outputs)
  add_executable(paper_text_bench ${CMAKE_CURRENT_LIST_DIR}/paper_text_bench.cpp)
  target_link_libraries(paper_text_bench PRIVATE tabrix_template_outputs benchmark::benchmark Qt6::Widgets
                        Qt6::PrintSupport)
endif()
