#pragma once

#include "spreadsheet/engine/sheet/Worksheet.h"

/// The worksheet's accessors for a cell that is named by text, such as "B2".
class TXLSRefAccess {
public:
    explicit TXLSRefAccess(TXLSWorksheet& sheet) : FSheet(sheet) {}

    // A text that names no cell throws.
    TXLSCellType GetCellTypeRef(QStringView ref) const { return Get(&TXLSWorksheet::GetCellType, ref); }
    TXLSCellFormulaType GetFormulaTypeRef(QStringView ref) const { return Get(&TXLSWorksheet::GetFormulaType, ref); }
    TXLSCellValue GetAsVariantRef(QStringView ref) const { return Get(&TXLSWorksheet::GetAsVariant, ref); }
    bool GetAsBooleanRef(QStringView ref) const { return Get(&TXLSWorksheet::GetAsBoolean, ref); }
    TXc12CellError GetAsErrorRef(QStringView ref) const { return Get(&TXLSWorksheet::GetAsError, ref); }
    double GetAsFloatRef(QStringView ref) const { return Get(&TXLSWorksheet::GetAsFloat, ref); }
    int GetAsIntegerRef(QStringView ref) const { return Get(&TXLSWorksheet::GetAsInteger, ref); }
    QString GetAsStringRef(QStringView ref) const { return Get(&TXLSWorksheet::GetAsString, ref); }
    QString GetAsFmtStringRef(QStringView ref) const { return Get(&TXLSWorksheet::GetAsFmtString, ref); }
    QString GetAsFormulaRef(QStringView ref) const { return Get(&TXLSWorksheet::GetAsFormula, ref); }
    QString GetAsHTMLRef(QStringView ref) const { return Get(&TXLSWorksheet::GetAsHTML, ref); }
    QByteArray GetAsRichTextRef(QStringView ref) const { return Get(&TXLSWorksheet::GetAsRichText, ref); }
    QString GetAsHyperlinkRef(QStringView ref) const { return Get(&TXLSWorksheet::GetAsHyperlink, ref); }
    bool IsDateTimeRef(QStringView ref) const { return Get(&TXLSWorksheet::IsDateTime, ref); }

    // A text that names no cell gives a warning, and nothing is stored. The first takes a value of any type.
    void SetAsVariantRef(QStringView ref, const TXLSCellValue& value) const {
        Set(&TXLSWorksheet::SetAsVariant, ref, value);
    }
    void SetAsDateTimeRef(QStringView ref, double value) const { Set(&TXLSWorksheet::SetAsDateTime, ref, value); }
    void SetAsFormulaRef(QStringView ref, const QString& formula) const {
        Set(&TXLSWorksheet::SetAsFormula, ref, formula);
    }
    void SetAsRichTextRef(QStringView ref, const QByteArray& rtf) const {
        Set(&TXLSWorksheet::SetAsRichText, ref, rtf);
    }
    void SetAsSimpleTagsRef(QStringView ref, const QString& text) const {
        Set(&TXLSWorksheet::SetAsSimpleTags, ref, text);
    }
    void SetAsHyperlinkRef(QStringView ref, const QString& address) const {
        Set(&TXLSWorksheet::SetAsHyperlink, ref, address);
    }

private:
    template <typename TValue> TValue Get(TValue (TXLSWorksheet::*getter)(int, int) const, QStringView ref) const {
        const TXLSCellRef cell = CellOrThrow(ref);
        return (FSheet.*getter)(cell.Col, cell.Row);
    }

    template <typename TSetter, typename TValue> void Set(TSetter setter, QStringView ref, const TValue& value) const {
        if (const auto cell = CellOrWarn(ref))
            (FSheet.*setter)(cell->Col, cell->Row, value);
    }

    static TXLSCellRef CellOrThrow(QStringView ref);
    std::optional<TXLSCellRef> CellOrWarn(QStringView ref) const;

    TXLSWorksheet& FSheet;
};
