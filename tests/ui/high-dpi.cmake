# The dialogs the system draws (task, message, error, emulated, save, classic save, crash and the shell's
# progress dialog) and the pattern preview once more at 144 dpi, so that their pictures are taken at both resolutions.
if(WIN32 AND TARGET tests_ui_dialogs AND TARGET tests_ui_progress AND TARGET tests_ui_patterns)
    set(zub_high_dpi ${CMAKE_CURRENT_SOURCE_DIR}/ui/high-dpi.sh ${CMAKE_BINARY_DIR}/wine-run)
    add_test(NAME HighDpi.SystemDialogs
        COMMAND ${zub_high_dpi} $<TARGET_FILE:tests_ui_dialogs>
            --gtest_filter=TaskDialogsTest.CommandLinksAndTheCheckBoxAreReadBackAndEnterGivesTheRequestedDefault:FileDialogsTest.TheSaveDialogKeepsTypeAndExtensionInStepWithItsBoxAndButton:FileDialogsTest.OlderSystemsRunTheClassicDialogWithItsCheckBoxes:TaskDialogsTest.EnterAnswersTheDefaultCommonButton:TaskDialogsTest.OlderSystemsShowTheEmulatedDialogWithNumberedCustomButtons:CrashDialogTest.ShowsTheReportToCopySendsItAndReportsAFailedSend:TaskDialogsTest.TheHelpButtonSearchesForTheEncodedAnonymisedMessage:ClassicFileDialogTest.TheBottomPanelHoldsBothCheckBoxesInsideTheWindowAtEachResolution)
    add_test(NAME HighDpi.ShellProgressDialog
        COMMAND ${zub_high_dpi} $<TARGET_FILE:tests_ui_progress>
            --gtest_filter=WinProgressDialogTest.ALineSetTwiceWithinTheDelayReachesTheShellOnce)
    add_test(NAME HighDpi.PatternPreview
        COMMAND ${zub_high_dpi} $<TARGET_FILE:tests_ui_patterns>
            --gtest_filter=PatternPreviewTest.TheOneRowEditorFitsItsRowWithoutScrollBarsAtTheScreensResolution)
    # The dpi lives in the prefix's registry, so these must not overlap any other test.
    set_tests_properties(HighDpi.SystemDialogs HighDpi.ShellProgressDialog HighDpi.PatternPreview
        PROPERTIES TIMEOUT 120 LABELS ui RUN_SERIAL TRUE)
endif()
# The program's own dialogs, made while the system runs at 144 dpi.
if(WIN32 AND TARGET tests_app)
    add_test(NAME HighDpi.ProgramDialogs
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/high-dpi.sh ${CMAKE_BINARY_DIR}/wine-run $<TARGET_FILE:tests_app>
            --gtest_filter=ExcludePatternOptionFormTest.TheEditorsButtonsScaleWithTheDialogsOwnAtTheSystemsResolution:MainFormLayoutTest.TheAboutBoxShowsItsLinksInTheWindowsFontAtTheSystemsResolution)
    set_tests_properties(HighDpi.ProgramDialogs PROPERTIES TIMEOUT 120 LABELS ui RUN_SERIAL TRUE)
endif()
