// The main block of every test program: the environment the tests need,
// whoever starts them (plain ctest under any display, a debugger, a
// terminal), then the tests. Nobody is there to click a message box: the
// program's code under test, and every run of the program started from here
// (which inherits the environment), write their messages to standard error
// instead.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("STACKVALE_HEADLESS", "1", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
