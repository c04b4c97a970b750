#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

/// The XML namespaces that the schema tables name. The transitional and the strict spelling are one namespace.
enum class TXpgNamespace : uint8_t {
    None, ///< In a table: an unqualified attribute, or an element in the namespace of the part's root.
    Other,
    Spreadsheet,
    Macros,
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
        using enum TXpgNamespace;
        constexpr std::pair<std::string_view, TXpgNamespace> Prefixes[] = {
            {"a:", Drawing}, {"c:", Chart}, {"r:", RelationshipId}, {"xdr:", SheetDrawing}, {"xm:", Macros}};
        for (const auto& [prefix, space] : Prefixes) {
            if (Local.starts_with(prefix)) {
                Namespace = space;
                Local.remove_prefix(prefix.size());
            }
        }
    }
};
