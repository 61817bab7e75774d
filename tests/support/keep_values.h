#pragma once
// Keeps the values of some program-state globals for one test and puts them
// back when it goes, so that tests leave the shared state as they found it.
#include <tuple>

template <typename... T>
class KeepValues {
public:
    explicit KeepValues(T&... refs) : refs_(refs...), values_(refs...) {}
    ~KeepValues() { refs_ = values_; }
    KeepValues(const KeepValues&) = delete;
    KeepValues& operator=(const KeepValues&) = delete;

private:
    std::tuple<T&...> refs_;
    std::tuple<T...> values_;
};
