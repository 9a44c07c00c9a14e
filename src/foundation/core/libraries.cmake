# The maker's addresses, written from the build's settings.
configure_file(${PROJECT_SOURCE_DIR}/res/MakerAddresses.cpp.in ${CMAKE_BINARY_DIR}/generated/MakerAddresses.cpp @ONLY)
target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated/MakerAddresses.cpp)
