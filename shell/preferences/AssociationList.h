#pragma once

#include "platform/desktop/Associations.h"

#include <QTreeWidget>

/// The extensions that the program can show, each checked when the desktop opens it with the program.
class TAssociationList : public QTreeWidget {
public:
    explicit TAssociationList(const QString& programPath);

    void CheckAll(bool checked);

    /// Throws EFileError.
    void Apply() const;

private:
    void AddRows();
    void CheckSiblings(const QTreeWidgetItem* changed);

    TAssociations FAssociations;
};
