#include "platform/pdf/poppler/PopplerModule.h"

#include "base/InputFile.h"
#include "base/Log.h"

#include <poppler-qt6.h>

namespace {

constexpr QSizeF LetterSize(612, 792);

/// ISO 32000-1, C.2 allows 14,400 points; this leaves room for writers that go beyond it.
constexpr double LargestSide = 100'000;

void Append(TPdfPageText& page, const QString& text, const QRectF& box) {
    page.Text += text;
    page.Boxes.resize(size_t(page.Text.size()), box);
}

void AppendWord(TPdfPageText& page, const Poppler::TextBox& word) {
    int index = 0;
    QRectF box;
    for (const char32_t code : word.text().toUcs4()) {
        box = word.charBoundingBox(index++).normalized();
        const QString character = QString::fromUcs4(&code, 1);
        const bool isLigature = code >= U'\uFB00' && code <= U'\uFB06';
        Append(page, isLigature ? character.normalized(QString::NormalizationForm_KC) : character, box);
    }
    if (!word.nextWord())
        Append(page, QStringLiteral("\n"), box);
    else if (word.hasSpaceAfter())
        Append(page, QStringLiteral(" "), box);
}

class TPopplerDocument final : public IPdfDocument {
public:
    TPopplerDocument(std::shared_ptr<const TInputFile> file, const QString& password)
        : FFile(std::move(file)), FPassword(password) {
        // Older documents take their password as Latin-1, newer ones as UTF-8.
        Load(password.toUtf8());
        if (FDocument->isLocked() && password.toLatin1() != password.toUtf8())
            Load(password.toLatin1());
        if (FDocument->isLocked())
            throw EPdfPassword();
        if (FDocument->numPages() < 1 || !FDocument->page(0))
            throw EFormatError("The PDF document has no pages.");
        FDocument->setRenderHint(Poppler::Document::Antialiasing);
        FDocument->setRenderHint(Poppler::Document::TextAntialiasing);
    }

    std::unique_ptr<IPdfDocument> OpenAgain() const override {
        return std::make_unique<TPopplerDocument>(FFile, FPassword);
    }

    int PageCount() const override { return FDocument->numPages(); }
    bool CanCopy() const override { return FDocument->okToCopy(); }
    QString Info(const QString& key) const override { return FDocument->info(key); }

    QSizeF PageSize(int index) const override {
        const auto page = FDocument->page(index);
        const QSizeF size = page ? page->pageSizeF() : QSizeF();
        return size.width() >= 1 && size.height() >= 1 ? size.boundedTo({LargestSide, LargestSide}) : LetterSize;
    }

    TPdfPageText PageText(int index) const override {
        TPdfPageText text;
        if (const auto page = FDocument->page(index)) {
            for (const auto& word : page->textList())
                AppendWord(text, *word);
        }
        return text;
    }

    QImage Render(int index, double dpi, int quarterTurns, const QRect& area,
                  const std::atomic<bool>* abort) const override {
        const auto page = FDocument->page(index);
        if (!page)
            return {};
        const auto shouldAbort = [](const QVariant& payload) {
            const auto* flag = reinterpret_cast<const std::atomic<bool>*>(payload.value<quintptr>());
            return flag && flag->load();
        };
        QImage image = page->renderToImage(dpi, dpi, area.x(), area.y(), area.width(), area.height(),
                                           Poppler::Page::Rotation(quarterTurns), nullptr, nullptr, shouldAbort,
                                           QVariant::fromValue(reinterpret_cast<quintptr>(abort)));
        return image.size() == area.size() ? std::move(image).convertToFormat(QImage::Format_RGB32) : QImage();
    }

private:
    void Load(const QByteArray& password) {
        // By its descriptor, every thread gets the same file even when another has taken its name.
        FDocument =
            Poppler::Document::load("/proc/self/fd/" + QString::number(FFile->Descriptor()), password, password);
        if (!FDocument)
            throw EFormatError("The file is not a PDF document, or it is damaged.");
    }

    std::shared_ptr<const TInputFile> FFile;
    QString FPassword;
    std::unique_ptr<Poppler::Document> FDocument;
};

} // namespace

IPdfDocument* OpenPopplerDocument(const QString& filePath, const QString& password) {
    Poppler::setDebugErrorFunction([](const QString& message, const QVariant&) { qCDebug(Log) << message; }, {});
    return new TPopplerDocument(std::make_shared<TInputFile>(filePath), password);
}
