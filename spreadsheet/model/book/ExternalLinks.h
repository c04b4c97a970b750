#pragma once

#include "spreadsheet/model/CellValue.h"

#include <QByteArray>
#include <QStringList>
#include <map>
#include <vector>

/// The values that were last seen on one sheet of another workbook.
struct TXc12XSheetData {
    int SheetId = 0; ///< Its position among the book's sheet names.
    bool RefreshError = false;
    std::map<std::pair<int, int>, TXLSCellValue> Cells; ///< By row, then column.
    std::map<std::pair<int, int>, int> ValueMetadata;   ///< Of the few cells that have any.

    void SetCell(int col, int row, TXLSCellValue value) { Cells[{row, col}] = std::move(value); }

    /// Null when the value is not known.
    const TXLSCellValue* FindCell(int col, int row) const;

    bool operator==(const TXc12XSheetData&) const = default;
};

/// A name in another workbook, or a function of an add-in.
struct TXc12XDefinedName {
    QString Name;
    QString RefersTo;
    int SheetId = -1;
    QByteArray Ptgs;

    bool operator==(const TXc12XDefinedName&) const = default;
};

/// Another workbook. It is never opened.
struct TXc12XExternalBook {
    QString Filename;
    QStringList SheetNames;
    std::vector<TXc12XDefinedName> DefinedNames;
    std::vector<TXc12XSheetData> SheetDataSet;

    /// The position of the name in any case, or -1.
    int FindSheetName(QStringView name) const;

    /// Null when nothing is known of the sheet.
    const TXc12XSheetData* FindSheet(int sheetId) const;

    bool operator==(const TXc12XExternalBook&) const = default;
};

struct TXc12DdeItem {
    QString Name;
    bool Ole = false;
    bool Advise = false;
    bool PreferPic = false;
    int Cols = 1;
    int Rows = 1;
    std::vector<TXLSCellValue> Values;

    bool operator==(const TXc12DdeItem&) const = default;
};

struct TXc12DdeLink : std::vector<TXc12DdeItem> {
    QString DdeService;
    QString DdeTopic;

    bool operator==(const TXc12DdeLink&) const = default;
};

struct TXc12OleItem {
    QString Name;
    bool Icon = false;
    bool Advice = false;
    bool PreferPic = false;

    bool operator==(const TXc12OleItem&) const = default;
};

struct TXc12OleLink : std::vector<TXc12OleItem> {
    QString Filename;
    QString ProgId;

    bool operator==(const TXc12OleLink&) const = default;
};

/// How formulas name a linked book: by the name of its file alone, as "source book.xlsx" for the address
/// "file:///C:/books/source%20book.xlsx" or the path "C:\books\source book.xlsx".
QString ShownBookName(const QString& filename);

/// A link is of the kind that the file filled.
struct TXc12ExternalLink {
    TXc12XExternalBook ExternalBook;
    TXc12DdeLink DdeLink;
    TXc12OleLink OleLink;
};

/// A workbook's links. Tokens refer to them by position.
class TXc12DataXLinks : public std::vector<TXc12ExternalLink> {
public:
    TXc12ExternalLink& Add() { return emplace_back(); }
    TXc12ExternalLink& AddXBook(const QString& filename, const QStringList& sheetNames);

    /// The position of the book of that name or shown name in any case, or -1.
    int FindBook(QStringView filename) const;

    /// Null when the book, the sheet or the value is not known.
    const TXLSCellValue* GetValue(int book, int sheetId, int col, int row) const;
};

/// What the tokens of an .xls file refer to: its SUPBOOK and EXTERNSHEET records.
struct TExternalNames {
    enum class TBookKind { Self, AddIn, External };

    struct TSupBook {
        TBookKind Kind = TBookKind::Self;
        int Link = -1; ///< The entry of XLinks that holds its names, sheet names and values.

        bool operator==(const TSupBook&) const = default;
    };

    /// The sheets are positions in Worksheets or among the link's sheet names; negative when there is none.
    struct TExternSheet {
        int SupBook = 0;
        int FirstSheet = -1;
        int LastSheet = -1;

        bool operator==(const TExternSheet&) const = default;
    };

    std::vector<TSupBook> SupBooks;
    std::vector<TExternSheet> ExternSheets;

    /// The first and the last sheet of an entry.
    std::pair<int, int> Get3dSheets(int entry) const;

    // The entry for a range of sheets in the workbook itself, or in a link. It is added when there is none.
    int AddSelf(int firstSheet, int lastSheet);
    int AddRef(int link, int firstSheet, int lastSheet);
    /// The entry through which tokens call the functions of an add-in, which has no sheets.
    int AddAddIn(int supBook);
};
