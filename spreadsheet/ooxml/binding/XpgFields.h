#pragma once

#include "spreadsheet/ooxml/binding/XpgChildren.h"
#include "spreadsheet/ooxml/binding/XpgValues.h"

#include <span>

// A schema class is a plain struct with a table `Fields` that says where each attribute and child element goes.
// The type of a member chooses its conversion and its initialiser is the default. TXPGReader walks the tables.

struct TXpgType;

/// One row of a schema class's table.
struct TXpgField {
    enum class TKind : uint8_t { Attribute, Content, Text, Child, Streamed, Group, AnyChild };

    TKind Kind;
    TXpgName Name;
    void (*Assign)(void* owner, TXpgText text) = nullptr;
    void* (*Open)(void* owner) = nullptr; ///< The object that receives the next occurrence.
    const TXpgType& (*Type)() = nullptr;
};

/// What the reader knows of a schema class.
struct TXpgType {
    std::span<const TXpgField> Fields;
    size_t Size = 0;
};

/// An element whose presence is all that it says.
struct TXpgEmpty {
    static constexpr std::span<const TXpgField> Fields = {};
};

template <class T> const TXpgType& XpgTypeOf() {
    static constexpr TXpgType type = {T::Fields, sizeof(T)};
    return type;
}

namespace XpgDetail {

template <class TOwner, class TMember> TOwner* OwnerOf(TMember TOwner::*);

template <auto Member> auto& MemberOf(void* owner) {
    return static_cast<decltype(OwnerOf(Member))>(owner)->*Member;
}

template <class T> T& Occurrence(T& member) {
    return member;
}
template <class T> T& Occurrence(TXpgChild<T>& member) {
    return member.Create();
}
template <class T> T& Occurrence(std::optional<T>& member) {
    return member ? *member : member.emplace();
}
template <class T> T& Occurrence(TXpgList<T>& member) {
    return member.Add();
}

template <auto Member> void Assign(void* owner, TXpgText text) {
    XpgAssign(MemberOf<Member>(owner), text);
}

template <auto Member> void* Open(void* owner) {
    return &Occurrence(MemberOf<Member>(owner));
}

template <class TOwner, class TMember>
auto ElementOf(TMember TOwner::*) -> decltype(Occurrence(std::declval<TMember&>()));

template <auto Member> constexpr TXpgField Nested(TXpgField::TKind kind, TXpgName name) {
    return {kind, name, nullptr, Open<Member>, XpgTypeOf<std::remove_reference_t<decltype(ElementOf(Member))>>};
}

} // namespace XpgDetail

template <auto Member> constexpr TXpgField Attr(TXpgName name) {
    return {TXpgField::TKind::Attribute, name, XpgDetail::Assign<Member>};
}

/// The element's own text. It is the last row of its table.
template <auto Member> constexpr TXpgField OwnText() {
    return {TXpgField::TKind::Content, {}, XpgDetail::Assign<Member>};
}

/// A child element that holds nothing but text.
template <auto Member> constexpr TXpgField ChildText(TXpgName name) {
    return {TXpgField::TKind::Text, name, XpgDetail::Assign<Member>};
}

/// A child element. A list gets an item for each occurrence; any other member takes them all, one over the other.
template <auto Member> constexpr TXpgField Child(TXpgName name) {
    return XpgDetail::Nested<Member>(TXpgField::TKind::Child, name);
}

/// A child element that is not kept, but handed to the reader's user one occurrence at a time.
template <class T> constexpr TXpgField Streamed(TXpgName name) {
    return {TXpgField::TKind::Streamed, name, nullptr, nullptr, XpgTypeOf<T>};
}

/// A set of children that several classes share. A list of groups gets an item for each child that the group knows.
template <auto Member> constexpr TXpgField Group() {
    return XpgDetail::Nested<Member>(TXpgField::TKind::Group, {});
}

/// Every child element, whatever its name, into a list of TXPGAnyElement.
template <auto Member> constexpr TXpgField AnyChild() {
    return {TXpgField::TKind::AnyChild, {}, nullptr, XpgDetail::Open<Member>};
}

/// An element that is nothing but its attribute `val`.
template <class T, auto... Default> struct TXpgVal {
    T Val{Default...};

    static constexpr TXpgField Fields[] = {Attr<&TXpgVal::Val>("val")};
};

/// An element that is nothing but a reference to another part.
struct TXpgRelId {
    QString R_Id;

    static constexpr TXpgField Fields[] = {Attr<&TXpgRelId::R_Id>("r:id")};
};
