# The options tests once more with a German user locale (decimal comma, day-first dates), so that no stored form
# depends on the user's conventions.
if(WIN32 AND TARGET tests_options)
    add_test(NAME GermanLocale.OptionsStores
        COMMAND ${CMAKE_COMMAND} -E env ZUB_TEST_LOCALE=de_DE.UTF-8
            ${CMAKE_BINARY_DIR}/wine-run $<TARGET_FILE:tests_options>
            --gtest_filter=Stores/SerializerTest.*:Stores/StoreContractTest.*:GlobalOptions*)
    # Wine keeps the user locale in the prefix's registry, so this test must not overlap any other test.
    set_tests_properties(GermanLocale.OptionsStores PROPERTIES TIMEOUT 120 LABELS options RUN_SERIAL TRUE)
endif()
