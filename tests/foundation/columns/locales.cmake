# The size and column texts once more with a German user locale (decimal comma, full stops between thousands).
if(WIN32 AND TARGET tests_foundation_columns)
    add_test(NAME GermanLocale.SizeTexts
        COMMAND ${CMAKE_COMMAND} -E env ZUB_TEST_LOCALE=de_DE.UTF-8
            ${CMAKE_BINARY_DIR}/wine-run $<TARGET_FILE:tests_foundation_columns> --gtest_filter=SizeFormatTest.*)
    # Wine keeps the user locale in the prefix's registry and rewrites it when a process starts with another one,
    # so this test must not overlap any other test of the prefix.
    set_tests_properties(GermanLocale.SizeTexts PROPERTIES TIMEOUT 120 LABELS foundation_columns RUN_SERIAL TRUE)
endif()
