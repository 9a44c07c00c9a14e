# The program that tools/soak.sh runs beside the real Brisklocate.exe: it drives the window and samples it. Built
# with everything, run only by the soak, outside CI.
if(WIN32)
    file(GLOB zub_soak_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/soak/*.cpp)
    add_executable(soak_driver ${zub_soak_sources})
    target_link_libraries(soak_driver PRIVATE zub_platform_runtime)
    # It finds the program's windows as the end-to-end tests do.
    target_include_directories(soak_driver PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_options(soak_driver PRIVATE -municode)
    target_precompile_headers(soak_driver REUSE_FROM zub_pch)
    set_target_properties(soak_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endif()
