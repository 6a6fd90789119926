#include "support/TestEnvironment.h"

#include "platform/ui/Runtime.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    TestEnvironment::Install();
    ::testing::InitGoogleTest(&argc, argv);
    Runtime runtime(argc, argv);
    return RUN_ALL_TESTS();
}
