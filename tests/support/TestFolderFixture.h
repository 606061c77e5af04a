#pragma once
// A test that works in a fresh temporary folder of its own, removed with
// everything in it in TearDown, so a failed ASSERT leaves nothing behind.
#include <gtest/gtest.h>
#include <windows.h>
#include "support/TestFolders.h"

class TestFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeTestFolder(folder, sizeof(folder))) << "no fresh temporary folder";
    }

    void TearDown() override
    {
        if (folder[0] != '\0')
            RemoveTestFolder(folder);
    }

    char folder[MAX_PATH] = "";
};
