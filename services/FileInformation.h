#pragma once

#include <QString>
#include <vector>

/// One line of the information panel. With both texts empty it is a separator.
struct TFileInfoItem {
    QString TheLabel;
    QString Description;
};

/// A titled group of lines. A frame that leaves the title empty contributes no group.
struct TFileInfoGroup {
    QString Title;
    std::vector<TFileInfoItem> FiiList;
    int Offset = 0; ///< Extra indentation in the panel, in pixels.

    void AddInfo(const QString& label, const QString& description) { FiiList.push_back({label, description}); }
};

/// All that the information panel and its report say about one file.
struct TFileInfo {
    QString FilePath;
    std::vector<TFileInfoGroup> FigList;

    void AddFig(TFileInfoGroup group) { FigList.push_back(std::move(group)); }
};
