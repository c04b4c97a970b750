#pragma once

#include <QDateTime>
#include <QFileDialog>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QPersistentModelIndex>
#include <vector>

/// A file of the folder on show whose name is not UTF-8, which the file-system model leaves out.
struct TForeignEntry {
    QString Path; ///< As DecodeFileName keeps it.
    QString Shown;
    qint64 Size = 0;
    QDateTime Modified;
    QIcon Icon;
    QString Type;
};

/// The file-system model of Qt's own file dialog, with the files of the folder on show whose names are not UTF-8
/// added after the others.
class TForeignNamesModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    /// Lists again the added files of `folder`, which becomes the folder on show.
    void ShowFolder(const QString& folder);
    /// The added file at `index`, or null for one of the file-system model's.
    const TForeignEntry* EntryAt(const QModelIndex& index) const;
    const std::vector<TForeignEntry>& Entries() const { return FEntries; }

    int rowCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    bool IsFolder(const QModelIndex& parent) const;
    std::vector<TForeignEntry> ReadFolder(const QString& folder) const;

    QPersistentModelIndex FFolder; ///< In the file-system model.
    QString FFolderPath;
    std::vector<TForeignEntry> FEntries;
};

/// The Open dialog. Where the desktop has a dialog of its own, that one is shown as it is; Qt's own dialog also lists
/// and opens the files whose names are not UTF-8.
// No Q_OBJECT: Qt gives the desktop's dialog only to a class that is QFileDialog to its meta-object.
class TOpenFileDialog : public QFileDialog {
public:
    TOpenFileDialog(QWidget* owner, const QString& title, const QString& folder, const QStringList& filters);

    /// The file chosen, with the bytes of its name kept; empty unless the dialog was accepted.
    QString ChosenPath() const;
    /// Null with the desktop's dialog.
    const TForeignNamesModel* ForeignNames() const { return FNames; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString ForeignPathTyped() const;
    void OfferSelected();
    void EnableOpen();

    TForeignNamesModel* FNames = nullptr;
    QString FOffered;
    QString FChosen;
};
