# The program that the base form's tests start to keep a window placement from one process to the next.
if(WIN32 AND TARGET tests_ui)
    add_executable(placement_child ${CMAKE_CURRENT_LIST_DIR}/children/PlacementChild.cpp ${PROJECT_SOURCE_DIR}/res/Tests.rc)
    target_link_libraries(placement_child PRIVATE zub_ui)
    target_link_options(placement_child PRIVATE -municode)
    target_precompile_headers(placement_child REUSE_FROM zub_pch)
    set_target_properties(placement_child PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_dependencies(tests_ui placement_child)
endif()
