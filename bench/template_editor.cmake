if(TARGET tabrix_windows)
  add_executable(template_editor_bench ${CMAKE_CURRENT_LIST_DIR}/template_editor_bench.cpp)
  target_link_libraries(template_editor_bench PRIVATE tabrix_windows benchmark::benchmark Qt6::Widgets)
endif()
