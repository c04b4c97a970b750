#pragma once

#include "spreadsheet/ooxml/binding/XpgChildren.h"
#include "spreadsheet/ooxml/binding/XpgValues.h"

#include <functional>
#include <span>

// A schema class is a plain struct with a table `Fields` that says where each attribute and child element goes,
// attributes first. The type of a member chooses its conversion and its initialiser is the default. TXPGReader and
// TXPGWriter walk the tables.
//
// Where the workbook model has a record for an element, the class derives from that record, and from nothing else.
// A row for a member of such a record names the class to read with: `Child<&TCT_SheetView::Pane, TCT_Pane>("pane")`.
// What is stored, or appended to a list, is that class's `Result()`, or the object itself when it has none.

struct TXpgType;

/// Reads the current element into an object.
using TXpgFiller = std::function<void(void* element)>;

/// Is given the texts of an attribute or a text element, one for each occurrence.
using TXpgTextSink = std::function<void(const QString& text)>;

/// Is given each occurrence of a child element, with its type.
using TXpgVisitor = std::function<void(const void* element, const TXpgType& type)>;

/// One row of a schema class's table.
struct TXpgField {
    enum class TKind : uint8_t { Attribute, Content, Text, Child, Streamed, Group, AnyChild };

    TKind Kind;
    TXpgName Name;
    void (*Assign)(void* owner, TXpgText text) = nullptr;
    void (*Open)(void* owner, const TXpgFiller& fill) = nullptr;
    const TXpgType& (*Type)() = nullptr;
    const char* InnerName = nullptr; ///< With this, `Name` only wraps the elements that the row is about.

    /// An attribute or an element that is written also at its default: the schema requires it, or other programs
    /// take its absence to mean their own defaults rather than ours.
    bool Required = false;

    /// The writer's side: the texts of a value that differs from the one in `defaults`, an object of the same class.
    void (*Format)(const void* owner, const void* defaults, const TXpgTextSink& sink) = nullptr;

    /// The writer's side of a child element or a group. An element that is not kept as optional or in a list is left
    /// out where it equals the one in `defaults`.
    void (*Each)(const void* owner, const void* defaults, const TXpgVisitor& visit) = nullptr;

    /// Whether two owners hold the same in this row's member. Else `where` gets the path to the difference.
    bool (*Same)(const void* first, const void* second, QString& where) = nullptr;
};

/// What the reader and the writer know of a schema class.
struct TXpgType {
    std::span<const TXpgField> Fields;
    size_t Size = 0;
    const void* (*Defaults)() = nullptr; ///< An object with no value set.
};

template <class T> const void* XpgDefaultsOf() {
    static const T defaults{};
    return &defaults;
}

template <class T> const TXpgType& XpgTypeOf() {
    static constexpr TXpgType type = {T::Fields, sizeof(T), XpgDefaultsOf<T>};
    return type;
}

/// Whether two objects of one schema class hold the same, member by member through its table. Else `where` gets the
/// path to the first difference, as "fonts/font[2]/sz".
bool XpgSame(const void* first, const void* second, const TXpgType& type, QString& where);

template <class T> bool XpgSame(const T& first, const T& second, QString& where) {
    return XpgSame(&first, &second, XpgTypeOf<T>(), where);
}

namespace XpgDetail {

template <class TOwner, class TMember> TOwner* OwnerOf(TMember TOwner::*);

template <auto Member> auto& MemberOf(void* owner) {
    return static_cast<decltype(OwnerOf(Member))>(owner)->*Member;
}

template <auto Member> const auto& MemberOf(const void* owner) {
    return static_cast<const std::remove_pointer_t<decltype(OwnerOf(Member))>*>(owner)->*Member;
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

// The writer's side undoes what Store did: it makes a reading class from what the model keeps. A class whose Result()
// does more than copy its base gives the way back as `static TRead From(const TStored&)`.

/// Whether values can be compared, also inside a container, whose operator== the library declares for any items.
template <class T> constexpr bool IsComparable() {
    if constexpr (requires(const T& list) {
                      typename T::value_type;
                      list.begin();
                  })
        return !std::is_same_v<typename T::value_type, T> && IsComparable<typename T::value_type>();
    else
        return requires(const T& value) {
            value == value;
        };
}

template <class T> struct TIsOptional : std::false_type {};
template <class T> struct TIsOptional<std::optional<T>> : std::true_type {};

/// What Store keeps of a read: its Result(), or itself.
template <class TRead> struct TStored { using Type = TRead; };
template <class TRead>
requires requires(const TRead& read) {
    read.Result();
}
struct TStored<TRead> {
    using Type = typename TStored<std::remove_cvref_t<decltype(std::declval<const TRead&>().Result())>>::Type;
};

/// The reading class for a value, or nothing where no such class can say it.
template <class TRead, class TValue> std::optional<TRead> MakeRead(const TValue& value) {
    if constexpr (requires { TRead::From(value); }) {
        return TRead::From(value);
    } else if constexpr (std::is_base_of_v<TValue, TRead> && std::is_copy_assignable_v<TValue>) {
        std::optional<TRead> read(std::in_place);
        static_cast<TValue&>(*read) = value;
        return read;
    } else if constexpr (!std::is_base_of_v<TValue, TRead> && requires { TRead{value}; }) {
        return TRead{value};
    } else {
        return std::nullopt;
    }
}

/// Whether Store put a read into the member whole, rather than appending it to the member.
template <class TMember, class TRead> constexpr bool StoresWhole() {
    return std::is_assignable_v<TMember&, typename TStored<TRead>::Type>;
}

// Comparing the models of two readings. What the model keeps is compared with its own operator==, a schema class
// member by member. A record that has neither is compared as the reading class that it is written with.

template <class T> struct TIsList : std::false_type {};
template <class T> struct TIsList<std::vector<T>> : std::true_type {};
template <class T> struct TIsChild : std::false_type {};
template <class T> struct TIsChild<TXpgChild<T>> : std::true_type {};

template <class TRead, class T> bool SameValue(const T& first, const T& second, QString& where);

template <class TRead, class T> bool SameItems(const T& first, const T& second, QString& where) {
    auto a = first.begin();
    auto b = second.begin();
    for (int index = 0; a != first.end() && b != second.end(); ++a, ++b, ++index)
        if (!SameValue<TRead>(*a, *b, where)) {
            where.prepend(QStringLiteral("[%1]").arg(index + 1));
            return false;
        }
    if ((a == first.end()) != (b == second.end())) {
        where = QStringLiteral(" (count)");
        return false;
    }
    return true;
}

template <class TRead, class T> bool SameValue(const T& first, const T& second, QString& where) {
    if constexpr (requires { T::Fields; }) {
        return XpgSame(first, second, where);
    } else if constexpr (IsComparable<T>()) {
        if (first == second)
            return true;
        // The item that differs, in a list of records.
        if constexpr (TIsList<T>::value)
            SameItems<TRead>(first, second, where);
        return false;
    } else if constexpr (TIsOptional<T>::value) {
        if (bool(first) != bool(second) || !first)
            return bool(first) == bool(second) || (where = QStringLiteral(" (presence)"), false);
        return SameValue<TRead>(*first, *second, where);
    } else if constexpr (TIsChild<T>::value) {
        if (bool(first) != bool(second))
            return where = QStringLiteral(" (presence)"), false;
        return !first || SameValue<TRead>(*first, *second, where);
    } else if constexpr (std::is_base_of_v<T, TRead> || requires { TRead::From(first); }) {
        const std::optional<TRead> a = MakeRead<TRead>(first);
        const std::optional<TRead> b = MakeRead<TRead>(second);
        return a && b && XpgSame(*a, *b, where);
    } else {
        static_assert(
            requires { first.begin(); }, "A kept value must be comparable, or a schema class.");
        return SameItems<TRead>(first, second, where);
    }
}

template <class TValue> void FormatValue(const TValue& value, const TXpgTextSink& sink) {
    if constexpr (TIsOptional<TValue>::value) {
        if (value)
            FormatValue(*value, sink);
    } else if constexpr (std::is_same_v<TValue, QStringList>) {
        for (const QString& item : value)
            sink(item);
    } else {
        sink(XpgFormat(value));
    }
}

/// Without `defaults` the value is written whatever it is.
template <auto Member, class TRead> void Format(const void* owner, const void* defaults, const TXpgTextSink& sink) {
    const auto& member = MemberOf<Member>(owner);
    if constexpr (IsComparable<std::remove_cvref_t<decltype(member)>>()) {
        if (defaults && member == MemberOf<Member>(defaults))
            return;
    }
    if constexpr (TIsOptional<std::remove_cvref_t<decltype(member)>>::value) {
        // A required attribute that was never given is written with its type's first value.
        if (!member && !defaults) {
            const typename std::remove_cvref_t<decltype(member)>::value_type first{};
            if constexpr (std::is_void_v<TRead>)
                FormatValue(first, sink);
            else if (const auto read = MakeRead<TRead>(first))
                FormatValue(*read, sink);
            return;
        }
    }
    if constexpr (std::is_void_v<TRead>) {
        FormatValue(member, sink);
    } else if constexpr (TIsOptional<std::remove_cvref_t<decltype(member)>>::value) {
        if (member)
            if (const auto read = MakeRead<TRead>(*member))
                FormatValue(*read, sink);
    } else if (const auto read = MakeRead<TRead>(member)) {
        FormatValue(*read, sink);
    }
}

template <class T> void VisitOccurrences(const T& member, const T* initial, const TXpgVisitor& visit) {
    if (QString where; initial && SameValue<void>(member, *initial, where))
        return;
    visit(&member, XpgTypeOf<T>());
}
template <class T> void VisitOccurrences(const TXpgChild<T>& member, const TXpgChild<T>*, const TXpgVisitor& visit) {
    if (member)
        visit(&*member, XpgTypeOf<T>());
}
template <class T>
void VisitOccurrences(const std::optional<T>& member, const std::optional<T>*, const TXpgVisitor& visit) {
    if (member)
        visit(&*member, XpgTypeOf<T>());
}
template <class T> void VisitOccurrences(const TXpgList<T>& member, const TXpgList<T>*, const TXpgVisitor& visit) {
    for (const T& item : member)
        visit(&item, XpgTypeOf<T>());
}

template <auto Member> void Each(const void* owner, const void* defaults, const TXpgVisitor& visit) {
    VisitOccurrences(MemberOf<Member>(owner), defaults ? &MemberOf<Member>(defaults) : nullptr, visit);
}

template <class TRead, class TValue> void VisitAs(const TValue& value, const TXpgVisitor& visit) {
    if constexpr (std::is_same_v<TValue, TRead>)
        visit(&value, XpgTypeOf<TRead>());
    else if (const auto read = MakeRead<TRead>(value))
        visit(&*read, XpgTypeOf<TRead>());
}

template <class TMember, class TRead>
void EachAsIn(const TMember& member, const TMember* initial, const TXpgVisitor& visit) {
    if constexpr (TIsOptional<TMember>::value) {
        if (member)
            EachAsIn<typename TMember::value_type, TRead>(*member, nullptr, visit);
    } else if constexpr (StoresWhole<TMember, TRead>()) {
        if (QString where; initial && SameValue<TRead>(member, *initial, where))
            return;
        VisitAs<TRead>(member, visit);
    } else {
        for (const auto& item : member)
            VisitAs<TRead>(item, visit);
    }
}

template <auto Member, class TRead> void EachAs(const void* owner, const void* defaults, const TXpgVisitor& visit) {
    const auto& member = MemberOf<Member>(owner);
    EachAsIn<std::remove_cvref_t<decltype(member)>, TRead>(member, defaults ? &MemberOf<Member>(defaults) : nullptr,
                                                           visit);
}

template <auto Member> void EachAny(const void* owner, const void*, const TXpgVisitor& visit) {
    static constexpr TXpgType any = {};
    for (const TXPGAnyElement& element : MemberOf<Member>(owner))
        visit(&element, any);
}

template <class TList, class TRead> void EachItem(const void* owner, const void*, const TXpgVisitor& visit) {
    for (const auto& item : *static_cast<const TList*>(owner))
        VisitAs<TRead>(item, visit);
}

template <auto Member, class TRead> bool Same(const void* first, const void* second, QString& where) {
    return SameValue<TRead>(MemberOf<Member>(first), MemberOf<Member>(second), where);
}

template <class TList, class TRead> bool SameOwnItems(const void* first, const void* second, QString& where) {
    return SameItems<TRead>(*static_cast<const TList*>(first), *static_cast<const TList*>(second), where);
}

} // namespace XpgDetail

template <auto Member, class TRead = void> constexpr TXpgField Attr(TXpgName name) {
    return {.Kind = TXpgField::TKind::Attribute,
            .Name = name,
            .Assign = XpgDetail::Assign<Member, TRead>,
            .Format = XpgDetail::Format<Member, TRead>,
            .Same = XpgDetail::Same<Member, TRead>};
}

/// An attribute that the schema requires: it is written also where it holds the default.
template <auto Member, class TRead = void> constexpr TXpgField RequiredAttr(TXpgName name) {
    TXpgField field = Attr<Member, TRead>(name);
    field.Required = true;
    return field;
}

/// The element's own text. It is the last row of its table.
template <auto Member> constexpr TXpgField OwnText() {
    return {.Kind = TXpgField::TKind::Content,
            .Assign = XpgDetail::Assign<Member, void>,
            .Format = XpgDetail::Format<Member, void>,
            .Same = XpgDetail::Same<Member, void>};
}

/// A child element that holds nothing but text.
template <auto Member> constexpr TXpgField ChildText(TXpgName name) {
    return {.Kind = TXpgField::TKind::Text,
            .Name = name,
            .Assign = XpgDetail::Assign<Member, void>,
            .Format = XpgDetail::Format<Member, void>,
            .Same = XpgDetail::Same<Member, void>};
}

/// A text element that the schema requires: it is written also where it is empty.
template <auto Member> constexpr TXpgField RequiredChildText(TXpgName name) {
    TXpgField field = ChildText<Member>(name);
    field.Required = true;
    return field;
}

namespace XpgDetail {

template <auto Member, auto Other> void FormatUnless(const void* owner, const void*, const TXpgTextSink& sink) {
    if (!MemberOf<Other>(owner))
        Format<Member, void>(owner, nullptr, sink);
}

} // namespace XpgDetail

/// A text element that is the other choice to the child element `Other`, one of which the schema requires: it is
/// written, also where it is empty, where `Other` is absent.
template <auto Member, auto Other> constexpr TXpgField ChoiceText(TXpgName name) {
    TXpgField field = RequiredChildText<Member>(name);
    field.Format = XpgDetail::FormatUnless<Member, Other>;
    return field;
}

/// A child element. A list gets an item for each occurrence; any other member takes them all, one over the other.
template <auto Member> constexpr TXpgField Child(TXpgName name) {
    return {.Kind = TXpgField::TKind::Child,
            .Name = name,
            .Open = XpgDetail::Open<Member>,
            .Type = XpgTypeOf<XpgDetail::TElementOf<Member>>,
            .Each = XpgDetail::Each<Member>,
            .Same = XpgDetail::Same<Member, void>};
}

template <auto Member, class TRead> constexpr TXpgField Child(TXpgName name) {
    return {.Kind = TXpgField::TKind::Child,
            .Name = name,
            .Open = XpgDetail::OpenAs<Member, TRead>,
            .Type = XpgTypeOf<TRead>,
            .Each = XpgDetail::EachAs<Member, TRead>,
            .Same = XpgDetail::Same<Member, TRead>};
}

/// A child element that is written also where it holds its defaults.
template <auto Member> constexpr TXpgField RequiredChild(TXpgName name) {
    TXpgField field = Child<Member>(name);
    field.Required = true;
    return field;
}

template <auto Member, class TRead> constexpr TXpgField RequiredChild(TXpgName name) {
    TXpgField field = Child<Member, TRead>(name);
    field.Required = true;
    return field;
}

/// A child element of a record that is itself a list.
template <class TList, class TRead> constexpr TXpgField OwnItem(TXpgName name) {
    return {.Kind = TXpgField::TKind::Child,
            .Name = name,
            .Open = XpgDetail::ReadInto<TList, TRead>,
            .Type = XpgTypeOf<TRead>,
            .Each = XpgDetail::EachItem<TList, TRead>,
            .Same = XpgDetail::SameOwnItems<TList, TRead>};
}

/// A child element that is not kept, but handed to the reader's user one occurrence at a time.
template <class T> constexpr TXpgField Streamed(TXpgName name) {
    return {.Kind = TXpgField::TKind::Streamed, .Name = name, .Type = XpgTypeOf<T>};
}

/// Children that stand inside a wrapper with nothing of its own to say, as "font" does inside "fonts".
constexpr TXpgField Within(TXpgName wrapper, TXpgField children) {
    children.InnerName = children.Name.Local.data();
    children.Name = wrapper;
    return children;
}

/// A set of children that several classes share. A list of groups gets an item for each child that the group knows.
template <auto Member> constexpr TXpgField Group() {
    return {.Kind = TXpgField::TKind::Group,
            .Open = XpgDetail::Open<Member>,
            .Type = XpgTypeOf<XpgDetail::TElementOf<Member>>,
            .Each = XpgDetail::Each<Member>,
            .Same = XpgDetail::Same<Member, void>};
}

/// Every child element, whatever its name, into a list of TXPGAnyElement.
template <auto Member> constexpr TXpgField AnyChild() {
    return {.Kind = TXpgField::TKind::AnyChild,
            .Open = XpgDetail::Open<Member>,
            .Each = XpgDetail::EachAny<Member>,
            .Same = XpgDetail::Same<Member, void>};
}

/// An element whose presence is all that it says.
struct TXpgEmpty {
    static constexpr std::span<const TXpgField> Fields = {};
};

/// An element that is nothing but its attribute `val`.
template <class T, auto... Default> struct TXpgVal {
    T Val{Default...};

    T Result() const { return Val; }

    static constexpr TXpgField Fields[] = {RequiredAttr<&TXpgVal::Val>("val")};
};

/// An element that is nothing but a reference to another part.
struct TXpgRelId {
    QString R_Id;

    QString Result() const { return R_Id; }

    static constexpr TXpgField Fields[] = {RequiredAttr<&TXpgRelId::R_Id>("r:id")};
};
