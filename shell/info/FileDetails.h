#pragma once

#include "services/FileInformation.h"

/// What the desktop and the file system know about one file, as display texts.
class TFileDetails {
public:
    explicit TFileDetails(const QString& filePath);

    QString GetFileTypePrettyPrint() const;
    QString GetFileSizePrettyPrint() const;

    TFileInfoGroup GeneralGroup() const;
    TFileInfoGroup AttributesGroup() const;

    QString Extension; ///< With its dot, in the name's own letter case.
    QString Description;
    QString FriendlyAppName;
    QString Location;
    int64_t Size = -1; ///< -1 for a folder, whose size is not that of what it holds.
    QString Created;   ///< The times are empty when unknown.
    QString Modified;
    QString Accessed;
    bool IsReadOnly = false;
    bool Hidden = false;
    bool System = false;
    bool IsFolder = false;

private:
    void GetFileIconsAndDescriptions();
};
