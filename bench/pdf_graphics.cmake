add_executable(pdf_graphics_bench ${CMAKE_CURRENT_LIST_DIR}/pdf_graphics_bench.cpp)
target_link_libraries(pdf_graphics_bench PRIVATE tabrix_pdf Qt6::Gui benchmark::benchmark)
