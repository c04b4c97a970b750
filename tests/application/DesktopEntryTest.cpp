#include "SourceFolder.h"
#include "platform/desktop/Applications.h"
#include "shell/ViewerChoice.h"
#include "tests/support/Fixtures.h"

#include <QMimeDatabase>
#include <gtest/gtest.h>

TEST(DesktopEntry, OffersTheProgramForEveryTypeThatHasAViewer) {
    const QStringList offered = TKeyFile::Load(QString::fromUtf8(SourceFolder) + "/resources/desktop/lumiscope.desktop")
                                    .List(EntrySection, "MimeType");
    // Source code is left out: the desktop takes it for a sort of plain text.
    for (const QString& extension : DocumentExtensions + AudioExtensions + VideoExtensions + PdfExtensions +
                                        ArchiveExtensions + ImageExtensions + CameraRawExtensions +
                                        SpreadsheetExtensions + WebPageExtensions + IWorkExtensions + EmailExtensions) {
        const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName("file." + extension);
        const auto isOffered = [&](const QMimeType& type) { return offered.contains(type.name()); };
        EXPECT_TRUE(types.isEmpty() || std::ranges::any_of(types, isOffered)) << extension;
    }
}
