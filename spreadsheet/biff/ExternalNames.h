#pragma once

#include "spreadsheet/biff/records/RecordStream.h"
#include "spreadsheet/model/book/ExternalLinks.h"

class TXc12Manager;

namespace Biff {

enum class TExtNameType { entName, entDDE, entOLE };
using enum TExtNameType;

/// A name in another workbook, an add-in's function, or an item of a DDE or OLE link.
struct TExtName {
    TExtNameType Type = entName;
    uint16_t Options = 0;
    QString Name;
    QByteArray NameDef; ///< Tokens, as in the file.
};

/// A workbook that formulas refer to, which may be the workbook itself.
struct TSupBook {
    enum class TKind : uint16_t { External = 0, Self = 0x0401, AddIn = 0x3A01 };

    TKind Encoded = TKind::External;
    int TabCount = 0;
    QString VirtualPath; ///< [MS-XLS] 2.5.277
    QStringList SheetNames;
    std::map<int, TXc12XSheetData> SheetValues;
    std::vector<TExtName> ExtNames;

    /// C:\folder\file
    QString CleanFilename() const;
};

/// A range of sheets in one of those workbooks. The sheets are numbered as in that file, charts included.
struct TExtSheetData {
    int SupBookIndex = 0;
    uint16_t FirstTab = 0;
    uint16_t LastTab = 0;
};

/// Reads a length and that many characters, as the file's version stores them.
using TTextReader = std::function<QString(TByteReader&)>;

/// The records through which tokens refer to sheets and to other workbooks.
struct TExternalRecords {
    std::vector<TSupBook> SupBooks;
    std::vector<TExtSheetData> ExtSheets;

    // These read a record, or throw EFormatError. A damaged one still takes its number.
    void SetSUPBOOK(TContinuedRecord in);
    void SetEXTERNNAME(TByteReader in, const TTextReader& readText);
    void SetEXTERNSHEET(TContinuedRecord in);
    void SetCRN(int sheetIndex, TByteReader in, const TTextReader& readCountedText);

    /// Before BIFF8 an EXTERNSHEET record is one entry, and its text names both the workbook and the sheet.
    void SetEXTERNSHEET(QString encoded);

    /// Adds to the model's tables and links what they still lack. `ownSheets` has the model's position for each sheet
    /// of the file.
    void Publish(TXc12Manager& manager, const std::vector<int>& ownSheets) const;
};

} // namespace Biff
