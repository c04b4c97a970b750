#include "kindprobe/UnknownFileDialog.h"

#include "base/FileNames.h"
#include "base/Log.h"
#include "kindprobe/OpenWithDialog.h"
#include "platform/desktop/OpenWithPortal.h"
#include "services/ElidedLabel.h"
#include "services/IconView.h"
#include "services/LMXConstants.h"
#include "services/LinkLabel.h"
#include "services/Skin.h"
#include "services/WebAddresses.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr char DialogLookupAddress[] = "/rd/tyh/ext1/";
constexpr char DirectLookupAddress[] = "/rd/tyh/ext2/";
constexpr char InformationAddress[] = "/rd/tyh/info?v=1.0.8";
constexpr int Margin = 14;

QString FileNameOf(const QString& path) {
    return path.section(u'/', -1);
}

// A name without a dot stands for its own extension.
QString ExtensionOf(const QString& path) {
    return FileNameOf(path).section(u'.', -1);
}

QWidget* CreateRule() {
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setBackgroundRole(QPalette::Mid);
    line->setAutoFillBackground(true);
    return line;
}

QWidget* CreateBanner() {
    auto* banner = new QWidget;
    banner->setBackgroundRole(QPalette::Base);
    banner->setAutoFillBackground(true);
    auto* name = new QLabel("Typehound");
    QFont large = name->font();
    large.setBold(true);
    large.setPixelSize(22);
    name->setFont(large);
    auto* maker = new QLabel("By Dossier\nEvery file type, explained");
    maker->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    maker->setForegroundRole(QPalette::PlaceholderText);

    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(Margin, 8, Margin, 8);
    row->setSpacing(10);
    row->addWidget(new TIconView(SkinIcon("typehound"), 40));
    row->addWidget(name, 1);
    row->addWidget(maker);
    return banner;
}

} // namespace

TUnknownFileDialog::TUnknownFileDialog(const QString& filePath) : FFilePath(filePath) {
    setWindowTitle("Unknown File");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    // The banner is the lookup service's, which a build without the web service does not offer.
    if (HasWebService()) {
        column->addWidget(CreateBanner());
        column->addWidget(CreateRule());
    }
    column->addLayout(CreateBody());
    column->addWidget(CreateRule());
    column->addLayout(CreateFooter());
    const int width = std::max(480, column->minimumSize().width());
    setFixedSize(width, column->totalHeightForWidth(width));
    findChild<QRadioButton*>()->setFocus();
}

QLayout* TUnknownFileDialog::CreateBody() {
    constexpr int widestExtension = 200;
    // Without the web service only the system's choice of a program is left to offer.
    auto* explanation = new QLabel(HasWebService() ? "The system can't open your file. You can search Dossier for "
                                                     "programs that open the file, or you can use the default system "
                                                     "service."
                                                   : "The system can't open your file. You can use the default system "
                                                     "service to choose a program that opens it.");
    explanation->setWordWrap(true);
    auto* choices = new QVBoxLayout;
    choices->setContentsMargins(Margin, 0, 0, 0);
    choices->setSpacing(6);
    if (HasWebService()) {
        QString extension = fontMetrics().elidedText(ExtensionOf(FFilePath).toUpper(), Qt::ElideRight, widestExtension);
        FSearchChoice =
            new QRadioButton("  Search Dossier for programs that open ." + extension.replace("&", "&&") + " files.");
        choices->addWidget(FSearchChoice);
    }
    auto* systemChoice = new QRadioButton("  Use the default system service.");
    choices->addWidget(systemChoice);
    (FSearchChoice ? FSearchChoice : systemChoice)->setChecked(true);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(Margin, Margin, Margin, Margin);
    body->setSpacing(12);
    body->addWidget(new TElidedLabel("File:  " + ShownFileName(FileNameOf(FFilePath))));
    body->addWidget(explanation);
    body->addWidget(new QLabel("What do you want to do?"));
    body->addLayout(choices);
    return body;
}

QLayout* TUnknownFileDialog::CreateFooter() {
    auto* ok = new QPushButton("OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(Margin, 10, Margin, 10);
    if (HasWebService())
        row->addWidget(CreateLinkLabel("More information", [this] { OpenWebPage(this, InformationAddress); }));
    row->addStretch();
    row->addWidget(ok);
    return row;
}

void TUnknownFileDialog::PerformChosenAction() const {
    if (FSearchChoice && FSearchChoice->isChecked())
        OpenWebPage(nullptr, DialogLookupAddress, ExtensionOf(FFilePath).toLower());
    else if (!OpenWithPortal(FFilePath))
        TOpenWithDialog(FFilePath).exec();
}

void ShowUnknownFileDialog(const QStringList& arguments) {
    ApplySkin(LightSkinName);
    QApplication::setWindowIcon(SkinIcon("typehound"));
    const bool isDirectLookup = arguments.size() == 2;
    if (isDirectLookup && HasWebService()) {
        qCDebug(Log) << "Three args....";
        return OpenWebPage(nullptr, DirectLookupAddress, ExtensionOf(arguments[1]).toLower());
    }
    // A lookup that cannot be made still leaves the choice of a program for the file.
    if (TUnknownFileDialog dialog(arguments.value(isDirectLookup ? 1 : 0)); dialog.exec() == QDialog::Accepted)
        dialog.PerformChosenAction();
}
