#pragma once

#include "base/Bytes.h"

#include <QStringList>
#include <vector>

struct TIptcItem {
    int RecordNumber = 0;
    int DataSet = 0;
    QByteArray Data;
};

/// The IPTC-IIM datasets of an image, in order. A dataset such as the keywords may repeat.
class TIEIPTCInfoList {
public:
    const std::vector<TIptcItem>& Items() const { return FItems; }
    int Count() const { return int(FItems.size()); }

    /// Whether it was edited since it was loaded.
    bool UserChanged() const { return FUserChanged; }

    /// The first item with these numbers, or -1.
    int IndexOf(int recordNumber, int dataSet) const;

    /// Empty for an index outside the list.
    QString GetStrings(int index) const;
    void SetStrings(int index, const QString& value);

    void AddStringItem(int recordNumber, int dataSet, const QByteArray& value);
    void InsertStringItem(int index, int recordNumber, int dataSet, const QByteArray& value);
    void DeleteItem(int index);
    void Clear();

    /// The text of a field; all keywords, joined by commas.
    QString ReadIPTCField(int recordNumber, int dataSet) const;
    QStringList ReadIPTCFieldList(int recordNumber, int dataSet) const;

    /// An empty text removes the field. Keywords are split at commas and line breaks.
    void WriteIPTCField(int recordNumber, int dataSet, const QString& value);
    void WriteIPTCField(int recordNumber, int dataSet, const QStringList& values);
    void ClearIPTCField(int recordNumber, int dataSet);

    /// Takes the datasets up to the first damaged one, with or without Photoshop's wrapper. False when there is none.
    bool LoadFromStandardBuffer(TBytes buffer);

    /// `writeHeader` wraps the datasets as the body of a JPEG APP13 segment. Empty when there are none.
    QByteArray SaveToStandardBuffer(bool writeHeader) const;

private:
    int DeclaredCodePage() const;

    std::vector<TIptcItem> FItems;
    bool FUserChanged = false;
};
