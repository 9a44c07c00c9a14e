# The runtime's text tests once more with a German user locale (decimal comma, day-first dates, other names), so
# that nothing in them takes the English conventions for granted.
if(WIN32 AND TARGET tests_platform_runtime)
    set(ZUB_TEXT_SUITES FormatSettingsTest FormatTest NumberTextTest DateTimeTest TextCaseTest StringListTest
        IniFileTest TextWriterTest CommandLineTest DrivePartTest FileBytesTest ResourceStringTest)
    list(JOIN ZUB_TEXT_SUITES ".*:" ZUB_TEXT_FILTER)
    add_test(NAME GermanLocale.RuntimeTexts
        COMMAND ${CMAKE_COMMAND} -E env ZUB_TEST_LOCALE=de_DE.UTF-8
            ${CMAKE_BINARY_DIR}/wine-run $<TARGET_FILE:tests_platform_runtime> --gtest_filter=${ZUB_TEXT_FILTER}.*)
    # Wine keeps the user locale in the prefix's registry and rewrites it when a process starts with another one,
    # so this test must not overlap any other test of the prefix.
    set_tests_properties(GermanLocale.RuntimeTexts PROPERTIES TIMEOUT 120 LABELS platform_runtime RUN_SERIAL TRUE)
endif()
