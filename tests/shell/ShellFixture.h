// Binds the shell's entry points once for the shell tests, as the start-up does for the program.
#pragma once

#include "foundation/files/FileFixture.h"
#include "shell/Cairnview.h"
#include "shell/ShellApi.h"

#include <gtest/gtest.h>

namespace zub {

class TShellApiEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        InitializeShellApi();
        InitializeCairnview();
    }
    void TearDown() override
    {
        FinalizeCairnview();
        FinalizeShellApi();
    }
};

/// Registered once for the whole test program.
inline const testing::Environment* const gShellApiEnvironment =
    testing::AddGlobalTestEnvironment(new TShellApiEnvironment);

} // namespace zub
