/*
 * Checks how an OpenGL renderer name is judged to be software or hardware, and how option words
 * map to renderer kinds.
 */
#include "sdl/RendererChoice.h"

#include <gtest/gtest.h>

namespace sp::sdl {
namespace {

TEST(RendererChoiceTest, SoftwareRasterisersAreKnownByTheirOpenGlName) {
    // "LLVM" alone must not decide: one hardware name contains it too. An empty name counts as
    // hardware.
    const std::pair<const char*, bool> names[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI Intel(R) HD Graphics 620 (KBL GT2)", false},
        {"Software Rasterizer", true},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1050/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& [name, software] : names) {
        EXPECT_EQ(isSoftwareRasteriser(name), software) << name;
    }
}

TEST(RendererChoiceTest, KindsHaveTheirWords) {
    EXPECT_EQ(rendererKindNamed("auto"), RendererKind::Automatic);
    EXPECT_EQ(rendererKindNamed("software"), RendererKind::Software);
    EXPECT_EQ(rendererKindNamed("accelerated"), RendererKind::Accelerated);
    // An unknown or empty word gives no kind at all, not Automatic, so a caller can tell a
    // mistyped word from "auto".
    EXPECT_EQ(rendererKindNamed("gpu"), std::nullopt);
    EXPECT_EQ(rendererKindNamed(""), std::nullopt);
}

} // namespace
} // namespace sp::sdl
