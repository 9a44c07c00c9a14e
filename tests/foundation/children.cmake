# Small programs that the foundation's tests start as child processes.
if(WIN32 AND TARGET tests_foundation_process)
    add_executable(foundation_child ${CMAKE_CURRENT_LIST_DIR}/children/Child.cpp ${PROJECT_SOURCE_DIR}/res/Tests.rc)
    target_link_libraries(foundation_child PRIVATE zub_foundation_process)
    target_link_options(foundation_child PRIVATE -municode)
    target_precompile_headers(foundation_child REUSE_FROM zub_pch)
    set_target_properties(foundation_child PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_dependencies(tests_foundation_process foundation_child)
    # The upload test listens on a loopback socket.
    target_link_libraries(tests_foundation_process PRIVATE ws2_32)
endif()
