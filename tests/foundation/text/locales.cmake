# The foundation's text tests once more with a German user locale, and the date conversions in a zone with summer
# time, so that nothing in them takes the English conventions or UTC for granted.
if(WIN32 AND TARGET tests_foundation_text)
    add_test(NAME GermanLocale.FoundationTexts
        COMMAND ${CMAKE_COMMAND} -E env ZUB_TEST_LOCALE=de_DE.UTF-8
            ${CMAKE_BINARY_DIR}/wine-run $<TARGET_FILE:tests_foundation_text>
            --gtest_filter=DateUtilsTest.*:FileTimeTest.*:StringUtilsTest.*)
    # Wine keeps the user locale in the prefix's registry and rewrites it when a process starts with another one,
    # so this test must not overlap any other test of the prefix.
    set_tests_properties(GermanLocale.FoundationTexts PROPERTIES TIMEOUT 120 LABELS foundation_text RUN_SERIAL TRUE)
    add_test(NAME BerlinTime.FoundationDates
        COMMAND ${CMAKE_COMMAND} -E env TZ=Europe/Berlin
            ${CMAKE_BINARY_DIR}/wine-run $<TARGET_FILE:tests_foundation_text> --gtest_filter=FileTimeTest.*)
    set_tests_properties(BerlinTime.FoundationDates PROPERTIES TIMEOUT 120 LABELS foundation_text)
endif()
