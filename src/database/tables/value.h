#pragma once
// An entry of a companion: absent (not written at all) or present with a value. A present
// entry of a nullable field holds std::optional and may hold none, which writes NULL.
#include "database/sql_value.h"

#include <QString>
#include <concepts>
#include <optional>
#include <utility>

template <typename T>
class Value {
public:
    // Absent.
    Value() = default;
    Value(const T &v) : m_present(true), m_value(v) {}
    Value(T &&v) : m_present(true), m_value(std::move(v)) {}
    // Anything that makes a T (a QString for std::optional<QString>, std::nullopt, ...).
    template <typename U>
        requires(!std::same_as<std::remove_cvref_t<U>, Value> &&
                 !std::same_as<std::remove_cvref_t<U>, T> && std::constructible_from<T, U>)
    Value(U &&v) : m_present(true), m_value(std::forward<U>(v)) {}

    static Value absent() { return Value(); }

    bool present() const { return m_present; }
    // The value; T{} when absent.
    const T &value() const { return m_value; }
    // The value when present, else the fallback.
    T valueOr(const T &fallback) const { return m_present ? m_value : fallback; }

    bool operator==(const Value &other) const {
        return m_present == other.m_present && (!m_present || m_value == other.m_value);
    }

private:
    bool m_present = false;
    T m_value{};
};

// Nullable entry of a companion.
template <typename T>
using NullableValue = Value<std::optional<T>>;
