# The program that the process tests start.
if(WIN32 AND TARGET tests_system)
    add_executable(system_child ${CMAKE_CURRENT_LIST_DIR}/children/ProcessChild.cpp)
    target_link_libraries(system_child PRIVATE zub_build_options)
    target_link_options(system_child PRIVATE -municode)
    set_target_properties(system_child PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_dependencies(tests_system system_child)
endif()
