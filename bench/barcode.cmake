add_executable(barcode_bench ${CMAKE_CURRENT_LIST_DIR}/barcode/BarcodeBench.cpp)
target_link_libraries(barcode_bench PRIVATE tabrix_barcode benchmark::benchmark)
