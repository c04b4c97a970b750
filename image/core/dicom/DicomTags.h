#pragma once

#include "base/Bytes.h"
#include "image/core/dicom/DicomDictionary.h"

#include <QString>
#include <vector>

class TByteReader;
class TByteWriter;
class TIEDicomTags;

/// One data element. Binary numbers are little-endian, whatever the file had.
struct TIEDicomTag {
    uint16_t Group = 0;
    uint16_t Element = 0;
    TIEDicomTagType DataType = dvUN;
    QByteArray Data;
    std::vector<TIEDicomTags> Children; ///< The items of a sequence.

    uint32_t Key() const { return uint32_t(Group) << 16 | Element; }
};

/// The data elements of a DICOM data set, ordered by group and element. A tag may occur more than once.
class TIEDicomTags {
public:
    const std::vector<TIEDicomTag>& Tags() const { return FTags; }
    int Count() const { return int(FTags.size()); }
    void Clear() { FTags.clear(); }

    /// Inserts it after any others of its tag, and returns its index.
    int AddTag(TIEDicomTag tag);

    /// The first of that tag, or -1.
    int IndexOf(uint16_t group, uint16_t element) const;

    /// Null when there is none.
    const TIEDicomTag* GetTag(int index) const;
    const TIEDicomTag* GetTag(uint16_t group, uint16_t element) const { return GetTag(IndexOf(group, element)); }

    /// The first value of a binary number, or the text up to its first zero byte.
    QByteArray GetTagString(int index) const;
    QByteArray GetTagString(uint16_t group, uint16_t element) const { return GetTagString(IndexOf(group, element)); }

    /// The first value of a binary number; `fallback` for anything else.
    double GetTagNumeric(int index, double fallback) const;
    double GetTagNumeric(uint16_t group, uint16_t element, double fallback) const;

    // These replace the tag. They throw EError when the dictionary gives it a type of another kind.
    void SetTagNumeric(uint16_t group, uint16_t element, double value);
    void SetTagString(uint16_t group, uint16_t element, QByteArray value);
    void SetTagByteBuffer(uint16_t group, uint16_t element, QByteArray bytes);

    void DeleteTag(int index);
    void DeleteTag(uint16_t group, uint16_t element, bool deleteAllInstances = true);
    void DeleteGroup(uint16_t group);

    /// The dictionary's name; empty, and dsProprietary, for a tag that it lacks.
    QString GetTagDescription(int index, TIEDicomTagSource* source = nullptr) const;
    static QString GetTagDescription(uint16_t group, uint16_t element, TIEDicomTagSource* source = nullptr);

    /// The list that holds the first match, searching depth first; null, and an `index` of -1, when there is none.
    const TIEDicomTags* FindNestedTag(uint16_t group, uint16_t element, int& index) const;

    /// The form that the list has in a parameter stream. Loading adds to the list.
    void SaveToStream(TByteWriter& out) const;
    void LoadFromStream(TByteReader& in, int depth = 0);

private:
    void Replace(TIEDicomTag tag);

    std::vector<TIEDicomTag> FTags;
};
