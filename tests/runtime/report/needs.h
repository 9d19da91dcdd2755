#pragma once
// Tests that evaluate expressions run only when the expression module is
// part of the build (the engine stands in for it otherwise).
#include <gtest/gtest.h>

#ifdef VX_REPORT_EXPRESSIONS
#define NEEDS_EXPRESSIONS() ((void)0)
#else
#define NEEDS_EXPRESSIONS() GTEST_SKIP() << "the expression module is not in this build"
#endif
