#pragma once

#include <cstdint>
#include <string_view>

/// The XML namespaces that the schema tables name. The transitional and the strict spelling are one namespace.
enum class TXpgNamespace : uint8_t {
    None, ///< In a table: an unqualified attribute, or an element in the namespace of the part's root.
    Other,
    Spreadsheet,
    Drawing,
    Chart,
    SheetDrawing,
    RelationshipId,
    Relationships,
    ContentTypes,
    Compatibility,
};

TXpgNamespace XpgNamespaceOf(std::string_view uri);

/// A name in a schema table. Its prefix is the customary one and stands for a namespace, whatever a file calls it.
struct TXpgName {
    TXpgNamespace Namespace = TXpgNamespace::None;
    std::string_view Local;

    constexpr TXpgName() = default;

    constexpr TXpgName(const char* name) : Local(name) {
        if (Local.starts_with("xdr:"))
            Qualify(TXpgNamespace::SheetDrawing, 4);
        else if (Local.starts_with("a:"))
            Qualify(TXpgNamespace::Drawing, 2);
        else if (Local.starts_with("c:"))
            Qualify(TXpgNamespace::Chart, 2);
        else if (Local.starts_with("r:"))
            Qualify(TXpgNamespace::RelationshipId, 2);
    }

private:
    constexpr void Qualify(TXpgNamespace space, size_t prefixSize) {
        Namespace = space;
        Local.remove_prefix(prefixSize);
    }
};
