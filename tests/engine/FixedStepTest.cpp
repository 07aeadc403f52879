#include "platform/FixedStep.h"

#include <gtest/gtest.h>

namespace sp {
namespace {

TEST(FixedStepTest, RunsWholeFramesAndCatchesUpOnlyAFew) {
    FixedStep step(0.02, 4);
    EXPECT_EQ(step.advance(0.01), 0);
    EXPECT_EQ(step.advance(0.0105), 1);
    EXPECT_EQ(step.advance(0.0199), 1); // due within a tenth of a step: runs now
    EXPECT_EQ(step.advance(10.0), 4);   // a long stall: a few frames, the rest dropped
    EXPECT_EQ(step.advance(0.0), 0);
    EXPECT_EQ(step.advance(0.02), 1);
}

} // namespace
} // namespace sp
