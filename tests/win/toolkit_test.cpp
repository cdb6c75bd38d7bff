#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

TEST(Toolkit, Placeholder) { EXPECT_EQ(TkNumberToText(-12), "-12"); }
