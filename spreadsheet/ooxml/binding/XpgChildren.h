#pragma once

#include <QString>
#include <memory>
#include <vector>

/// Deletes an element without knowing its type, so that the schemas may be recursive and their headers stay light.
struct TXpgDeleter {
    void (*Delete)(void*) = nullptr;

    void operator()(void* element) const { Delete(element); }
};

using TXpgOwned = std::unique_ptr<void, TXpgDeleter>;

template <class T> TXpgOwned XpgNew() {
    return TXpgOwned(new T(), {[](void* element) { delete static_cast<T*>(element); }});
}

/// A child element that occurs at most once. While it is absent it reads as an element with all its defaults, so a
/// path such as `chart->Title->Tx->Rich` is always safe to follow.
template <class T> class TXpgChild {
public:
    /// Whether the element is there.
    explicit operator bool() const { return bool(FElement); }

    const T& operator*() const {
        static const T absent{};
        return FElement ? *static_cast<const T*>(FElement.get()) : absent;
    }
    const T* operator->() const { return &**this; }

    /// The element, which is created when it is absent.
    T& Create() {
        if (!FElement)
            FElement = XpgNew<T>();
        return *static_cast<T*>(FElement.get());
    }

    void Free() { FElement.reset(); }

private:
    TXpgOwned FElement;
};

/// Creates one alternative of a choice. Unless it is there already, it replaces all the others.
template <class TChoice, class T> T& CreateChoice(TChoice& choice, TXpgChild<T>& alternative) {
    if (!alternative)
        choice = {};
    return alternative.Create();
}

/// The occurrences of a repeated child element, in document order. An item keeps its address while the list grows.
template <class T> class TXpgList {
    template <class TItem> struct TIterator {
        const TXpgOwned* Position;

        TItem& operator*() const { return *static_cast<TItem*>(Position->get()); }
        void operator++() { ++Position; }
        bool operator==(const TIterator&) const = default;
    };

public:
    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }

    T& operator[](int index) { return *static_cast<T*>(FItems.at(size_t(index)).get()); }
    const T& operator[](int index) const { return *static_cast<const T*>(FItems.at(size_t(index)).get()); }

    T& Add() { return *static_cast<T*>(FItems.emplace_back(XpgNew<T>()).get()); }

    void Delete(int index) {
        if (index >= 0 && index < Count())
            FItems.erase(FItems.begin() + index);
    }
    void Clear() { FItems.clear(); }

    TIterator<T> begin() { return {FItems.data()}; }
    TIterator<T> end() { return {FItems.data() + FItems.size()}; }
    TIterator<const T> begin() const { return {FItems.data()}; }
    TIterator<const T> end() const { return {FItems.data() + FItems.size()}; }

private:
    std::vector<TXpgOwned> FItems;
};

/// An element of an extension that no table describes: its name and attributes as written, and its text.
struct TXPGAnyElement {
    QString ElementName;
    QString Content;
    std::vector<std::pair<QString, QString>> Attributes;

    /// The prefixes of its name and of its attributes' names, each with its namespace, as the file declared them.
    std::vector<std::pair<QString, QString>> Namespaces;

    bool operator==(const TXPGAnyElement&) const = default;
};
