if(TARGET tabrix_records)
  add_executable(records_import_bench ${CMAKE_CURRENT_LIST_DIR}/records_import_bench.cpp)
  target_link_libraries(records_import_bench PRIVATE tabrix_records SQLite::SQLite3)
  target_compile_definitions(records_import_bench PRIVATE
    TABRIX_IMPORT_FIXTURE="${CMAKE_SOURCE_DIR}/tests/records/import/wexlor_business.sql")
endif()
