# CBC throughput of the field cipher beside OpenSSL's BF_cbc_encrypt on the same key and data.
# libcrypto (libssl-dev) is linked into this benchmark only, never into the application.
find_package(OpenSSL COMPONENTS Crypto)
add_executable(crypto_bench ${CMAKE_CURRENT_LIST_DIR}/crypto_bench.cpp)
target_link_libraries(crypto_bench PRIVATE tabrix_crypto benchmark::benchmark)
if(OpenSSL_FOUND)
  target_link_libraries(crypto_bench PRIVATE OpenSSL::Crypto)
  # BF_* are the low-level calls OpenSSL 3 marks deprecated; they are the reference here.
  target_compile_definitions(crypto_bench PRIVATE TABRIX_BENCH_OPENSSL=1 OPENSSL_SUPPRESS_DEPRECATED)
endif()
