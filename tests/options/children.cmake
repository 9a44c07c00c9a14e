# The program that the options tests start and kill while it saves.
if(WIN32 AND TARGET tests_options)
    add_executable(options_child ${CMAKE_CURRENT_LIST_DIR}/children/XmlChild.cpp ${PROJECT_SOURCE_DIR}/res/Tests.rc)
    target_link_libraries(options_child PRIVATE zub_options)
    target_link_options(options_child PRIVATE -municode)
    target_precompile_headers(options_child REUSE_FROM zub_pch)
    set_target_properties(options_child PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_dependencies(tests_options options_child)
endif()
