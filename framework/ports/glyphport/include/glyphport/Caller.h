#pragma once

#include <modport/PluginContract.h>

#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

namespace stagefw {

template <typename Signature>
class caller;

// A function object bound lazily, by name, to a plug-in's function. The
// first call asks the lookup function once; from then on every call goes to
// the function found, or answers the neutral result (does nothing for a
// function without result) when none was found or there is no lookup
// function. Unlike the forwarding exports it never asks again. The first
// call may come from several threads at once.
template <typename Result, typename... Args>
class caller<Result(Args...)> {
    struct NoResult {};
    using Neutral = std::conditional_t<std::is_void_v<Result>, NoResult, Result>;

public:
    using Function = Result (*)(Args...);

    caller(LookupFunction lookup, std::string module, std::string function)
        requires std::is_void_v<Result>
        : lookup_(lookup), module_(std::move(module)), function_(std::move(function))
    {
    }

    caller(LookupFunction lookup, std::string module, std::string function, Neutral neutral)
        requires(!std::is_void_v<Result>)
        : lookup_(lookup), module_(std::move(module)), function_(std::move(function)), neutral_(std::move(neutral))
    {
    }

    caller(const caller&) = delete;
    caller& operator=(const caller&) = delete;

    Result operator()(Args... args)
    {
        std::call_once(resolved_, [this] {
            if (lookup_ != nullptr)
                address_ = reinterpret_cast<Function>(lookup_(module_.c_str(), function_.c_str()));
        });
        if (address_ != nullptr)
            return address_(std::forward<Args>(args)...);
        if constexpr (!std::is_void_v<Result>)
            return neutral_;
    }

private:
    LookupFunction lookup_;
    std::string module_;
    std::string function_;
    [[no_unique_address]] Neutral neutral_{};
    Function address_ = nullptr;
    std::once_flag resolved_;
};

} // namespace stagefw
