#include "services/OpenFileDialog.h"

#include "base/FileNames.h"

#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeView>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The columns of the file-system model.
enum : int { NameColumn, SizeColumn, TypeColumn, ModifiedColumn };

struct TFolderCloser {
    void operator()(DIR* folder) const { closedir(folder); }
};

} // namespace

std::vector<TForeignEntry> TForeignNamesModel::ReadFolder(const QString& folder) const {
    std::vector<TForeignEntry> entries;
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files || folder.isEmpty() || !(files->filter() & QDir::Files))
        return entries;
    const std::unique_ptr<DIR, TFolderCloser> listing(opendir(EncodeFileName(folder).constData()));
    if (!listing)
        return entries;
    const QStringList patterns = files->nameFilters();
    const bool showHidden = files->filter() & QDir::Hidden;
    const QMimeDatabase types;
    const QAbstractFileIconProvider* icons = files->iconProvider();
    const QIcon fileIcon = icons ? icons->icon(QAbstractFileIconProvider::File) : QIcon();
    while (const dirent* item = readdir(listing.get())) {
        const QByteArray bytes(item->d_name);
        const QString name = DecodeFileName(bytes);
        if (!HasForeignBytes(name) || (bytes.startsWith('.') && !showHidden))
            continue;
        struct stat status = {};
        if (fstatat(dirfd(listing.get()), item->d_name, &status, 0) != 0 || S_ISDIR(status.st_mode))
            continue;
        TForeignEntry entry;
        entry.Shown = ShownFileName(name);
        if (!patterns.isEmpty() && !QDir::match(patterns, entry.Shown))
            continue;
        entry.Path = folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
        entry.Size = status.st_size;
        entry.Modified = QDateTime::fromSecsSinceEpoch(status.st_mtim.tv_sec);
        const QMimeType type = types.mimeTypeForFile(entry.Shown, QMimeDatabase::MatchExtension);
        entry.Icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), fileIcon));
        entry.Type = type.comment();
        entries.push_back(std::move(entry));
    }
    return entries;
}

void TForeignNamesModel::ShowFolder(const QString& folder) {
    if (!FEntries.empty()) {
        const QModelIndex shown = mapFromSource(FFolder);
        const int first = QIdentityProxyModel::rowCount(shown);
        beginRemoveRows(shown, first, first + int(FEntries.size()) - 1);
        FEntries.clear();
        endRemoveRows();
    }
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    FFolderPath = folder;
    FFolder = files && !folder.isEmpty() ? files->index(folder) : QModelIndex();
    std::vector<TForeignEntry> entries = ReadFolder(FFolder.isValid() ? folder : QString());
    if (entries.empty())
        return;
    const QModelIndex shown = mapFromSource(FFolder);
    const int first = QIdentityProxyModel::rowCount(shown);
    beginInsertRows(shown, first, first + int(entries.size()) - 1);
    FEntries = std::move(entries);
    endInsertRows();
}

const TForeignEntry* TForeignNamesModel::EntryAt(const QModelIndex& index) const {
    if (index.model() != this || FEntries.empty())
        return nullptr;
    const auto* entry = static_cast<const TForeignEntry*>(index.internalPointer());
    return entry >= FEntries.data() && entry < FEntries.data() + FEntries.size() ? entry : nullptr;
}

bool TForeignNamesModel::IsFolder(const QModelIndex& parent) const {
    return FFolder.isValid() && parent.column() <= 0 && !EntryAt(parent) &&
           QIdentityProxyModel::mapToSource(parent) == FFolder;
}

int TForeignNamesModel::rowCount(const QModelIndex& parent) const {
    if (EntryAt(parent))
        return 0;
    const int rows = QIdentityProxyModel::rowCount(parent);
    return IsFolder(parent) ? rows + int(FEntries.size()) : rows;
}

bool TForeignNamesModel::hasChildren(const QModelIndex& parent) const {
    if (EntryAt(parent))
        return false;
    return QIdentityProxyModel::hasChildren(parent) || (IsFolder(parent) && !FEntries.empty());
}

QModelIndex TForeignNamesModel::index(int row, int column, const QModelIndex& parent) const {
    if (!EntryAt(parent) && IsFolder(parent)) {
        const int first = QIdentityProxyModel::rowCount(parent);
        if (row >= first && row < first + int(FEntries.size()) && column >= 0 && column < columnCount(parent))
            return createIndex(row, column, &FEntries[size_t(row - first)]);
    }
    return EntryAt(parent) ? QModelIndex() : QIdentityProxyModel::index(row, column, parent);
}

QModelIndex TForeignNamesModel::parent(const QModelIndex& child) const {
    return EntryAt(child) ? mapFromSource(FFolder) : QIdentityProxyModel::parent(child);
}

QModelIndex TForeignNamesModel::sibling(int row, int column, const QModelIndex& index) const {
    return this->index(row, column, parent(index));
}

QVariant TForeignNamesModel::data(const QModelIndex& index, int role) const {
    const TForeignEntry* entry = EntryAt(index);
    if (!entry)
        return QIdentityProxyModel::data(index, role);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case NameColumn:
            return entry->Shown;
        case SizeColumn:
            return QLocale::system().formattedDataSize(entry->Size);
        case TypeColumn:
            return entry->Type;
        case ModifiedColumn:
            return QLocale::system().toString(entry->Modified, QLocale::ShortFormat);
        default:
            return {};
        }
    case Qt::DecorationRole:
        return index.column() == NameColumn ? QVariant(entry->Icon) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == SizeColumn ? QVariant(Qt::AlignTrailing | Qt::AlignVCenter) : QVariant();
    case QFileSystemModel::FilePathRole:
        return entry->Path;
    case QFileSystemModel::FileNameRole:
        return entry->Path.mid(entry->Path.lastIndexOf(u'/') + 1);
    default:
        return {};
    }
}

Qt::ItemFlags TForeignNamesModel::flags(const QModelIndex& index) const {
    if (EntryAt(index))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    return QIdentityProxyModel::flags(index);
}

QModelIndex TForeignNamesModel::mapToSource(const QModelIndex& proxyIndex) const {
    return EntryAt(proxyIndex) ? QModelIndex() : QIdentityProxyModel::mapToSource(proxyIndex);
}

bool TForeignNamesModel::canFetchMore(const QModelIndex& parent) const {
    return !EntryAt(parent) && QIdentityProxyModel::canFetchMore(parent);
}

void TForeignNamesModel::fetchMore(const QModelIndex& parent) {
    if (!EntryAt(parent))
        QIdentityProxyModel::fetchMore(parent);
}

TOpenFileDialog::TOpenFileDialog(QWidget* owner, const QString& title, const QString& folder,
                                 const QStringList& filters)
    : QFileDialog(owner, title, folder) {
    setFileMode(ExistingFile);
    setOption(HideNameFilterDetails);
    setSupportedSchemes({QStringLiteral("file")});
    setNameFilters(filters);
    auto* names = new TForeignNamesModel(this);
    setProxyModel(names);
    if (proxyModel() != names) {
        delete names;
        return;
    }
    FNames = names;
    auto* files = qobject_cast<QFileSystemModel*>(names->sourceModel());
    if (!files)
        return;
    connect(files, &QFileSystemModel::rootPathChanged, names, &TForeignNamesModel::ShowFolder);
    // The dialog gives the model the name filters of a type when the type is chosen; the list is read afterwards.
    if (const auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        connect(
            types, &QComboBox::currentIndexChanged, names, [names, files] { names->ShowFolder(files->rootPath()); },
            Qt::QueuedConnection);
    names->ShowFolder(files->rootPath());
    for (auto* view : {static_cast<QAbstractItemView*>(findChild<QListView*>(QStringLiteral("listView"))),
                       static_cast<QAbstractItemView*>(findChild<QTreeView*>(QStringLiteral("treeView")))}) {
        if (!view)
            continue;
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
    if (const auto* list = findChild<QListView*>(QStringLiteral("listView")))
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OfferSelected(); });
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(edit, &QLineEdit::textChanged, this, [this] { EnableOpen(); });
}

QString TOpenFileDialog::ChosenPath() const {
    if (result() != Accepted)
        return {};
    // The desktop's dialog keeps the bytes of a name that are not UTF-8 in the file's address alone.
    return FChosen.isEmpty() ? LocalPathOfUrl(selectedUrls().value(0)) : FChosen;
}

// Qt's own dialog would find no such file: the name it holds is not the file's.
QString TOpenFileDialog::ForeignPathTyped() const {
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!FNames || !edit)
        return {};
    const QString typed = edit->text();
    if (HasForeignBytes(typed)) {
        const QString path = QDir::isAbsolutePath(typed) ? typed : directory().path() + u'/' + typed;
        return FileExists(path) ? path : QString();
    }
    // The file last chosen in the list, while its name stands in the box.
    for (const TForeignEntry& entry : FNames->Entries()) {
        if (entry.Path == FOffered && entry.Shown == typed)
            return entry.Path;
    }
    // A shown name stands for a file only where no other has it.
    const TForeignEntry* match = nullptr;
    for (const TForeignEntry& entry : FNames->Entries()) {
        if (entry.Shown == typed) {
            if (match)
                return {};
            match = &entry;
        }
    }
    return match ? match->Path : QString();
}

void TOpenFileDialog::OfferSelected() {
    const auto* list = findChild<QListView*>(QStringLiteral("listView"));
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!list || !edit)
        return;
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    const TForeignEntry* entry = selected.size() == 1 ? FNames->EntryAt(selected.front()) : nullptr;
    if (!entry)
        return;
    // Typing selects only the file-system model's files, so no name typed is replaced here; and the dialog, which
    // would look for the name shown among those files, does not see the change.
    FOffered = entry->Path;
    const QSignalBlocker quiet(edit);
    edit->setText(entry->Shown);
    EnableOpen();
}

void TOpenFileDialog::EnableOpen() {
    const auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    if (open && !ForeignPathTyped().isEmpty())
        open->setEnabled(true);
}

void TOpenFileDialog::accept() {
    FChosen = ForeignPathTyped();
    if (FChosen.isEmpty())
        return QFileDialog::accept();
    QDialog::accept();
}

// Qt's dialog takes an added file that is opened in its list for a folder to enter.
bool TOpenFileDialog::eventFilter(QObject* watched, QEvent* event) {
    const auto* view = qobject_cast<QAbstractItemView*>(watched);
    if (!view && watched->parent())
        view = qobject_cast<QAbstractItemView*>(watched->parent());
    QModelIndex index;
    if (view && watched == view->viewport() && event->type() == QEvent::MouseButtonDblClick)
        index = view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    else if (view && watched == view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            index = view->currentIndex();
    }
    const TForeignEntry* entry = FNames ? FNames->EntryAt(index) : nullptr;
    if (!entry)
        return QFileDialog::eventFilter(watched, event);
    FChosen = entry->Path;
    QDialog::accept();
    return true;
}
