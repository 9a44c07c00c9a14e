# The program that the settings tests start with real switches.
if(WIN32 AND TARGET tests_settings)
    add_executable(settings_child ${CMAKE_CURRENT_LIST_DIR}/children/SettingsChild.cpp ${PROJECT_SOURCE_DIR}/res/Tests.rc)
    target_link_libraries(settings_child PRIVATE zub_settings)
    target_link_options(settings_child PRIVATE -municode)
    target_precompile_headers(settings_child REUSE_FROM zub_pch)
    set_target_properties(settings_child PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_dependencies(tests_settings settings_child)
endif()
