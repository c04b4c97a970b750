#pragma once

#include "base/Limits.h"
#include "base/XmlTokenizer.h"
#include "spreadsheet/ooxml/binding/XpgFields.h"

/// What the readers of one package share.
struct TXpgContext {
    /// Is told once of each element and attribute name that no table knows.
    std::function<void(const QString& text)> OnError;
    std::set<std::string, std::less<>> Reported;

    /// The bytes that the trees may still take.
    int64_t Room = Limits::MaxXmlTreeSize;
};

/// Reads one XML part into schema classes: the one loop that walks all their tables.
///
/// Names are matched by namespace. The children of an unknown element count as its parent's, elements that are nested
/// too deeply are skipped whole, and of alternate content only the fallback is read. Malformed XML and a root other
/// than the expected one throw EFormatError.
class TXPGReader {
public:
    TXPGReader(TXmlTokenizer::TSource source, TXpgContext& context) : FXml(std::move(source)), FContext(context) {}
    TXPGReader(TBytes document, TXpgContext& context) : FXml(document), FContext(context) {}

    /// Whether the context hears of names that no table knows.
    bool ReportsUnknownNames = false;

    /// Reads each Streamed element of this type into `item`, then calls `onRead`. Without this they are skipped.
    template <class T> void Stream(T& item, std::function<void()> onRead) {
        FHandlers.push_back({&XpgTypeOf<T>(), &item, Reset<T>, [onRead = std::move(onRead)](void*) { onRead(); }});
    }

    /// Calls `onRead` when a Child of this type has been read.
    template <class T> void Observe(std::function<void(T&)> onRead) {
        FHandlers.push_back({&XpgTypeOf<T>(), nullptr, nullptr,
                             [onRead = std::move(onRead)](void* element) { onRead(*static_cast<T*>(element)); }});
    }

    template <class T> void Read(T& root, TXpgNamespace schema, TXpgName rootName) {
        ReadRoot(&root, XpgTypeOf<T>(), schema, rootName);
    }

private:
    struct THandler {
        const TXpgType* Type;
        void* Item;
        void (*Clear)(void* item);
        std::function<void(void* element)> OnRead;
    };

    /// Assigning lets the item's strings keep their memory. `T()` would zero all of it first, once for every cell.
    template <class T> static void Reset(void* item) {
        T fresh;
        *static_cast<T*>(item) = std::move(fresh);
    }

    void ReadRoot(void* root, const TXpgType& type, TXpgNamespace schema, TXpgName rootName);
    void ReadElement(void* element, const TXpgType& type, TXpgNamespace space);
    void ReadAttributes(void* element, const TXpgType& type, TXpgNamespace space);
    void ReadChildren(void* element, const TXpgType& type);
    void ReadUnknown(void* element, const TXpgType& type);
    void ReadExtensions();
    void ReadFallback(void* element, const TXpgType& type);
    void ReadField(void* owner, const TXpgField& field, TXpgNamespace space);
    void ReadChild(void* child, const TXpgField& field);
    void ReadStreamed(const TXpgType& type, TXpgNamespace space);
    void ReadAny(TXPGAnyElement& element);
    void Assign(void* owner, const TXpgField& field, TXpgText text);
    bool IsNamed(const TXpgName& name, TXpgNamespace space) const;
    const TXpgField* FindChild(const TXpgType& type, TXpgNamespace space) const;
    const THandler* FindHandler(const TXpgType& type) const;
    TXpgNamespace ElementNamespace();
    void Report(const char* kind, std::string_view name);
    void Spend(size_t bytes);

    TXmlTokenizer FXml;
    TXpgContext& FContext;
    std::vector<THandler> FHandlers;
    TXpgNamespace FSchema = TXpgNamespace::None;
    int64_t FSpent = 0;
    const char* FLastUri = nullptr;
    TXpgNamespace FLastNamespace = TXpgNamespace::None;
};
