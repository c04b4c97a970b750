#include "shell/preferences/AssociationList.h"

#include "base/Paths.h"
#include "services/LMXConstants.h"
#include "services/LocalizedTexts.h"
#include "shell/ViewerChoice.h"
#include "shell/filetypes/DBHelper.h"

#include <QHeaderView>

namespace {

enum TColumn { ExtensionColumn, DescriptionColumn, CategoryColumn };
constexpr int TypeNameRole = Qt::UserRole;

const std::pair<const QStringList&, const char*> Categories[] = {
    {ArchiveExtensions, "Archive"},      {AudioExtensions, "Audio"},
    {CameraRawExtensions, "Camera Raw"}, {EmailExtensions, "Email"},
    {ImageExtensions, "Image"},          {PdfExtensions, "PDF"},
    {SourceCodeExtensions, "Source"},    {SpreadsheetExtensions, "Spreadsheet"},
    {DocumentExtensions, "Text"},        {IWorkExtensions, "Text"},
    {VideoExtensions, "Video"},          {WebPageExtensions, "Web"},
};

// The order lasts for the run.
int SortColumn = ExtensionColumn;
Qt::SortOrder SortOrder = Qt::AscendingOrder;

/// A row that sorts without regard to case.
class TFileTypeItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget()->sortColumn();
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

// A double extension goes with its last part, and WordPerfect documents are shown but not claimed.
bool IsOffered(const QString& extension) {
    return !extension.contains(u'.') && extension != u"wpd";
}

QString Describe(TDBHelper& database, const QString& extension, const QString& category) {
    for (const TDBRecord& record : database.GetMatchingFileInfo(extension).value_or(std::vector<TDBRecord>())) {
        if (record.Category == category)
            return record.TheType;
    }
    return extension.toUpper() + " File";
}

} // namespace

TAssociationList::TAssociationList(const QString& programPath)
    : FAssociations({"lumiscope.desktop", GlobalProgramName, LibraryPath("icons/lumiscope.svg"),
                     QuoteForExec(programPath) + " %f"},
                    GlobalDocumentClassPrefix) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setHeaderLabels({GetLocalizedString(141), GetLocalizedString(142), GetLocalizedString(143)});
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setSectionResizeMode(DescriptionColumn, QHeaderView::Stretch);
    AddRows();
    sortByColumn(SortColumn, SortOrder);
    setSortingEnabled(true);
    connect(header(), &QHeaderView::sortIndicatorChanged, [](int column, Qt::SortOrder order) {
        SortColumn = column;
        SortOrder = order;
    });
    connect(this, &QTreeWidget::itemChanged, this, &TAssociationList::CheckSiblings);
}

void TAssociationList::AddRows() {
    TDBHelper database;
    QList<QTreeWidgetItem*> rows;
    for (const auto& [extensions, category] : Categories) {
        for (const QString& extension : extensions) {
            if (!IsOffered(extension))
                continue;
            auto* row = new TFileTypeItem(QStringList{extension, Describe(database, extension, category), category});
            row->setData(ExtensionColumn, TypeNameRole, FAssociations.TypeNameOf(extension));
            row->setCheckState(ExtensionColumn, FAssociations.IsAssociated(extension) ? Qt::Checked : Qt::Unchecked);
            rows << row;
        }
    }
    addTopLevelItems(rows);
}

void TAssociationList::CheckSiblings(const QTreeWidgetItem* changed) {
    const QVariant typeName = changed->data(ExtensionColumn, TypeNameRole);
    for (QTreeWidgetItemIterator row(this); *row; ++row) {
        if ((*row)->data(ExtensionColumn, TypeNameRole) == typeName)
            (*row)->setCheckState(ExtensionColumn, changed->checkState(ExtensionColumn));
    }
}

void TAssociationList::CheckAll(bool checked) {
    for (QTreeWidgetItemIterator row(this); *row; ++row)
        (*row)->setCheckState(ExtensionColumn, checked ? Qt::Checked : Qt::Unchecked);
}

void TAssociationList::Apply() const {
    std::map<QString, bool> wanted;
    for (int index = 0; index < topLevelItemCount(); ++index) {
        const QTreeWidgetItem* row = topLevelItem(index);
        wanted[row->text(ExtensionColumn)] = row->checkState(ExtensionColumn) == Qt::Checked;
    }
    FAssociations.Apply(wanted);
}
