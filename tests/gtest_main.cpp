#include <gtest/gtest.h>
#include <windows.h>

int main(int argc, char** argv)
{
    // A crash or assertion must fail the test, never wait for a person at a dialog box.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
