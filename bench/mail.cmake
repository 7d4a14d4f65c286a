if(TARGET tabrix_mail)
  find_program(TABRIX_BENCH_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  add_executable(mail_bench ${CMAKE_CURRENT_LIST_DIR}/mail_bench.cpp)
  target_link_libraries(mail_bench PRIVATE tabrix_mail benchmark::benchmark)
  target_compile_definitions(mail_bench PRIVATE TABRIX_SYSTEM_PYTHON="${TABRIX_BENCH_PYTHON}"
    TABRIX_SMTP_SERVER="${CMAKE_SOURCE_DIR}/tests/mail/smtp_server.py"
    TABRIX_SMTPLIB_BASELINE="${CMAKE_CURRENT_LIST_DIR}/mail_smtplib_baseline.py")
endif()
