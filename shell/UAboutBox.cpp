#include "shell/UAboutBox.h"

#include "base/Paths.h"
#include "services/IconView.h"
#include "services/LMXConstants.h"
#include "services/LinkLabel.h"
#include "services/LocalizedTexts.h"
#include "services/Skin.h"
#include "services/VersionHelper.h"
#include "services/WebAddresses.h"

#include <QBoxLayout>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>

namespace {

/// A build without the web service does not say that it contacts one.
QString LicenceText() {
    QFile file(LibraryPath("texts/licence.html"));
    QString html = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    if (!HasWebService()) {
        static const QRegularExpression webService(QStringLiteral(R"(<span class="web-service">.*?</span>)"),
                                                   QRegularExpression::DotMatchesEverythingOption);
        html.remove(webService);
    }
    return html;
}

} // namespace

QBoxLayout* CreateProgramHeading() {
    auto* name = new QLabel(GlobalProgramName + u' ' + TVersionHelper::GetShortPrintableVersion());
    QFont large = name->font();
    large.setBold(true);
    large.setPointSizeF(large.pointSizeF() * 1.25);
    name->setFont(large);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(name, 0, Qt::AlignBottom);
    texts->addWidget(new QLabel(CopyrightLine), 0, Qt::AlignTop);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new TIconView(ProgramIcon(), 48));
    row->addLayout(texts, 1);
    return row;
}

QBoxLayout* CreateSiteFooter(QDialog* dialog) {
    auto* ok = new QPushButton(GetLocalizedString(1));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    ok->setParent(dialog);
    ok->setDefault(true);
    ok->setFocus();
    auto* row = new QHBoxLayout;
    if (HasWebService())
        row->addWidget(CreateLinkLabel(ProductSiteName, [dialog] { OpenWebPage(dialog, HomePageAddress); }));
    row->addStretch();
    row->addWidget(ok);
    return row;
}

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner) {
    setWindowTitle(GetLocalizedString(932).arg(GlobalProgramName));
    QBoxLayout* heading = CreateProgramHeading();
    if (HasWebService()) {
        auto* feedback = new QPushButton(GetLocalizedString(144));
        feedback->setAutoDefault(false);
        connect(feedback, &QPushButton::clicked, this, [this] { OpenWebPage(this, SupportPageAddress); });
        heading->addWidget(feedback);
    }

    auto* licence = new QTextBrowser;
    licence->setHtml(LicenceText());
    licence->setFixedHeight(200);
    licence->setMinimumWidth(458);

    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->setSpacing(10);
    column->addLayout(heading);
    column->addWidget(licence);
    column->addLayout(CreateSiteFooter(this));
}
