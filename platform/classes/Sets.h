// TSet<E>: a set of the values of an enumeration (up to 64 values), the counterpart of the Pascal
// "set of" types. Elements are added with <<, removed with >>, tested with Contains; +, * and - are
// union, intersection and difference.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

template <class E>
class TSet {
    static_assert(std::is_enum_v<E>, "TSet needs an enumeration");

  public:
    using Element = E;

    constexpr TSet() noexcept = default;
    constexpr TSet(std::initializer_list<E> values) noexcept {
        for (E v : values)
            bits_ |= Bit(v);
    }

    // The set whose bit n stands for the value n.
    static constexpr TSet FromBits(std::uint64_t bits) noexcept {
        TSet s;
        s.bits_ = bits;
        return s;
    }
    constexpr std::uint64_t ToBits() const noexcept { return bits_; }

    constexpr bool Contains(E v) const noexcept { return (bits_ & Bit(v)) != 0; }
    constexpr bool Empty() const noexcept { return bits_ == 0; }
    constexpr TSet& Include(E v) noexcept {
        bits_ |= Bit(v);
        return *this;
    }
    constexpr TSet& Exclude(E v) noexcept {
        bits_ &= ~Bit(v);
        return *this;
    }
    constexpr TSet& operator<<(E v) noexcept { return Include(v); }
    constexpr TSet& operator>>(E v) noexcept { return Exclude(v); }
    constexpr void Clear() noexcept { bits_ = 0; }

    friend constexpr TSet operator+(TSet a, TSet b) noexcept { return FromBits(a.bits_ | b.bits_); }
    friend constexpr TSet operator*(TSet a, TSet b) noexcept { return FromBits(a.bits_ & b.bits_); }
    friend constexpr TSet operator-(TSet a, TSet b) noexcept { return FromBits(a.bits_ & ~b.bits_); }
    friend constexpr bool operator==(TSet a, TSet b) noexcept { return a.bits_ == b.bits_; }

  private:
    static constexpr std::uint64_t Bit(E v) noexcept {
        return std::uint64_t{1} << static_cast<unsigned>(static_cast<std::underlying_type_t<E>>(v));
    }
    std::uint64_t bits_ = 0;
};
