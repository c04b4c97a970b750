#pragma once

#include "spreadsheet/model/CellRefs.h"

#include <QByteArray>
#include <QHash>
#include <deque>

enum class TXc12BuiltInName : uint8_t {
    bnConsolidateArea,
    bnExtract,
    bnDatabase,
    bnCriteria,
    bnPrintArea,
    bnPrintTitles,
    bnSheetTitle,
    bnFilterDatabase,
    bnNone
};
using enum TXc12BuiltInName;

enum class TXc12SimpleNameType : uint8_t { xsntNone, xsntRef, xsntArea, xsntError };
using enum TXc12SimpleNameType;

/// A name for a reference or a formula. Its name and scope are changed through the list.
struct TXc12DefinedName {
    QString Name;          ///< A built-in name is spelled as in formulas: "Print_Area".
    int LocalSheetId = -1; ///< The index of the sheet that it belongs to; -1 for the whole workbook.
    TXc12BuiltInName BuiltIn = bnNone;

    /// The definition: text as files store it, tokens, or both.
    QString Content;
    QByteArray Ptgs;

    /// Set by the engine when the definition is a single reference.
    TXc12SimpleNameType SimpleName = xsntNone;
    TXLS3dCellArea SimpleArea;

    QString Comment;
    QString CustomMenu;
    QString Description;
    QString Help;
    QString StatusBar;
    bool Hidden = false;
    bool Function_ = false;
    bool VbProcedure = false;
    bool Xlm = false;
    int FunctionGroupId = 0;
    QString ShortcutKey;
    bool PublishToServer = false;
    bool WorkbookParameter = false;
    bool Deleted = false;
    uint8_t Unused97 = 0; ///< The .xls code of a built-in name that TXc12BuiltInName lacks.
};

/// A workbook's names. Tokens refer to them by position, so an entry never moves: it is only marked as deleted.
class TXc12DefinedNames {
public:
    int Count() const { return int(FItems.size()); }
    bool Has(int index) const { return size_t(index) < FItems.size(); }

    /// An index outside the list throws.
    TXc12DefinedName& operator[](int index) { return FItems.at(index); }
    const TXc12DefinedName& operator[](int index) const { return FItems.at(index); }
    auto begin() { return FItems.begin(); }
    auto end() { return FItems.end(); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    /// Appends an entry. "_xlnm.Print_Area" and its like become built-in names.
    TXc12DefinedName& Add(const QString& name, int localSheetId = -1);
    TXc12DefinedName& Add(TXc12BuiltInName builtIn, int localSheetId);

    // These ignore case and give a position or -1.

    int FindIdInSheet(QStringView name, int sheetId) const;

    /// A name of the sheet wins over one of the workbook.
    int FindId(QStringView name, int sheetId) const;
    int FindBuiltIn(TXc12BuiltInName builtIn, int sheetId) const;

    void Rename(int index, const QString& name, int localSheetId);
    void Delete(int index);

private:
    std::deque<TXc12DefinedName> FItems;
    QHash<std::pair<QString, int>, int> FIndexes; ///< By folded name and scope.
};
