#pragma once

#include "action/Action.h"

#include <functional>

namespace sp {

/// Calls a function; inside a sequence it runs in the frame its predecessor ends.
class CallFunc final : public InstantAction {
public:
    explicit CallFunc(std::function<void()> fn) : m_fn(std::move(fn)) {}

protected:
    void execute() override {
        if (m_fn) {
            m_fn();
        }
    }

private:
    std::function<void()> m_fn;
};

} // namespace sp
