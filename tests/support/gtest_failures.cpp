// The driver's failures as failures of the test that is running.
#include <gtest/gtest.h>

#include "driver/driver.h"

namespace {

void FailTest(const std::string& what) { ADD_FAILURE() << what; }

const bool installed = (SetDriverFailureHandler(FailTest), true);

}  // namespace
