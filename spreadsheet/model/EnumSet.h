#pragma once

#include <cstdint>
#include <initializer_list>

/// A set of the literals of an enumeration that counts from 0. Literal n is bit n.
template <typename TEnum> class TEnumSet {
public:
    constexpr TEnumSet() = default;
    constexpr TEnumSet(std::initializer_list<TEnum> members) {
        for (TEnum member : members)
            Set(member);
    }

    static constexpr TEnumSet FromBits(unsigned bits) {
        TEnumSet set;
        set.FBits = uint16_t(bits);
        return set;
    }

    constexpr bool Has(TEnum member) const { return FBits & Bit(member); }
    constexpr void Set(TEnum member, bool on = true) { FBits = on ? FBits | Bit(member) : FBits & ~Bit(member); }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr unsigned Bits() const { return FBits; }
    constexpr bool operator==(const TEnumSet&) const = default;

private:
    static constexpr unsigned Bit(TEnum member) { return 1u << unsigned(member); }

    uint16_t FBits = 0;
};
