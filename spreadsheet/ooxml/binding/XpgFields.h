#pragma once

#include "spreadsheet/ooxml/binding/XpgChildren.h"
#include "spreadsheet/ooxml/binding/XpgValues.h"

#include <functional>
#include <span>

// A schema class is a plain struct with a table `Fields` that says where each attribute and child element goes,
// attributes first. The type of a member chooses its conversion and its initialiser is the default. TXPGReader walks
// the tables.
//
// Where the workbook model has a record for an element, the class derives from that record, and from nothing else.
// A row for a member of such a record names the class to read with: `Child<&TCT_SheetView::Pane, TCT_Pane>("pane")`.
// What is stored, or appended to a list, is that class's `Result()`, or the object itself when it has none.

struct TXpgType;

/// Reads the current element into an object.
using TXpgFiller = std::function<void(void* element)>;

/// One row of a schema class's table.
struct TXpgField {
    enum class TKind : uint8_t { Attribute, Content, Text, Child, Streamed, Group, AnyChild };

    TKind Kind;
    TXpgName Name;
    void (*Assign)(void* owner, TXpgText text) = nullptr;
    void (*Open)(void* owner, const TXpgFiller& fill) = nullptr;
    const TXpgType& (*Type)() = nullptr;
    const char* InnerName = nullptr; ///< With this, `Name` only wraps the elements that the row is about.
};

/// What the reader knows of a schema class.
struct TXpgType {
    std::span<const TXpgField> Fields;
    size_t Size = 0;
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

template <class TOwner, class TMember>
auto ElementOf(TMember TOwner::*) -> std::remove_reference_t<decltype(Occurrence(std::declval<TMember&>()))>*;

template <auto Member> using TElementOf = std::remove_pointer_t<decltype(ElementOf(Member))>;

template <class TMember, class TRead> void Store(TMember& member, TRead&& read) {
    if constexpr (requires { read.Result(); })
        Store(member, read.Result());
    else if constexpr (std::is_assignable_v<TMember&, TRead>)
        member = std::move(read);
    else
        member.push_back(std::move(read));
}

template <auto Member, class TRead> void Assign(void* owner, TXpgText text) {
    if constexpr (std::is_void_v<TRead>)
        XpgAssign(MemberOf<Member>(owner), text);
    else if (TRead read{}; XpgAssign(read, text))
        Store(MemberOf<Member>(owner), std::move(read));
}

template <auto Member> void Open(void* owner, const TXpgFiller& fill) {
    fill(&Occurrence(MemberOf<Member>(owner)));
}

template <class TTarget, class TRead> void ReadInto(void* target, const TXpgFiller& fill) {
    TRead read{};
    fill(&read);
    Store(*static_cast<TTarget*>(target), std::move(read));
}

template <auto Member, class TRead> void OpenAs(void* owner, const TXpgFiller& fill) {
    auto& member = MemberOf<Member>(owner);
    ReadInto<std::remove_reference_t<decltype(member)>, TRead>(&member, fill);
}

} // namespace XpgDetail

template <auto Member, class TRead = void> constexpr TXpgField Attr(TXpgName name) {
    return {TXpgField::TKind::Attribute, name, XpgDetail::Assign<Member, TRead>};
}

/// The element's own text. It is the last row of its table.
template <auto Member> constexpr TXpgField OwnText() {
    return {TXpgField::TKind::Content, {}, XpgDetail::Assign<Member, void>};
}

/// A child element that holds nothing but text.
template <auto Member> constexpr TXpgField ChildText(TXpgName name) {
    return {TXpgField::TKind::Text, name, XpgDetail::Assign<Member, void>};
}

/// A child element. A list gets an item for each occurrence; any other member takes them all, one over the other.
template <auto Member> constexpr TXpgField Child(TXpgName name) {
    return {TXpgField::TKind::Child, name, nullptr, XpgDetail::Open<Member>, XpgTypeOf<XpgDetail::TElementOf<Member>>};
}

template <auto Member, class TRead> constexpr TXpgField Child(TXpgName name) {
    return {TXpgField::TKind::Child, name, nullptr, XpgDetail::OpenAs<Member, TRead>, XpgTypeOf<TRead>};
}

/// A child element of a record that is itself a list.
template <class TList, class TRead> constexpr TXpgField OwnItem(TXpgName name) {
    return {TXpgField::TKind::Child, name, nullptr, XpgDetail::ReadInto<TList, TRead>, XpgTypeOf<TRead>};
}

/// A child element that is not kept, but handed to the reader's user one occurrence at a time.
template <class T> constexpr TXpgField Streamed(TXpgName name) {
    return {TXpgField::TKind::Streamed, name, nullptr, nullptr, XpgTypeOf<T>};
}

/// Children that stand inside a wrapper with nothing of its own to say, as "font" does inside "fonts".
constexpr TXpgField Within(TXpgName wrapper, TXpgField children) {
    children.InnerName = children.Name.Local.data();
    children.Name = wrapper;
    return children;
}

/// A set of children that several classes share. A list of groups gets an item for each child that the group knows.
template <auto Member> constexpr TXpgField Group() {
    return {TXpgField::TKind::Group, {}, nullptr, XpgDetail::Open<Member>, XpgTypeOf<XpgDetail::TElementOf<Member>>};
}

/// Every child element, whatever its name, into a list of TXPGAnyElement.
template <auto Member> constexpr TXpgField AnyChild() {
    return {TXpgField::TKind::AnyChild, {}, nullptr, XpgDetail::Open<Member>};
}

/// An element whose presence is all that it says.
struct TXpgEmpty {
    static constexpr std::span<const TXpgField> Fields = {};
};

/// An element that is nothing but its attribute `val`.
template <class T, auto... Default> struct TXpgVal {
    T Val{Default...};

    T Result() const { return Val; }

    static constexpr TXpgField Fields[] = {Attr<&TXpgVal::Val>("val")};
};

/// An element that is nothing but a reference to another part.
struct TXpgRelId {
    QString R_Id;

    QString Result() const { return R_Id; }

    static constexpr TXpgField Fields[] = {Attr<&TXpgRelId::R_Id>("r:id")};
};
