#pragma once

#include "base/Size.h"

#include <string>

namespace sp {

/// Measures a text as a label would draw it.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    /// `fontPath` is a resolved font file; an unreadable font measures with a fallback.
    virtual Size measure(const std::string& text, const std::string& fontPath, float fontSize) = 0;
};

/// A measurer without fonts: a fixed advance per character. Used where no font backend exists.
class ApproximateTextMeasurer final : public TextMeasurer {
public:
    Size measure(const std::string& text, const std::string&, float fontSize) override {
        return {0.55f * fontSize * static_cast<float>(text.size()), 1.2f * fontSize};
    }
};

} // namespace sp
