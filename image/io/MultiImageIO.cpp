#include "image/io/MultiImageIO.h"

#include "base/InputFile.h"
#include "base/Paths.h"
#include "image/io/FileFormats.h"
#include "image/io/FormatDetection.h"

#include <QFileInfo>
#include <QUrl>

namespace {

constexpr int DefaultDelayTime = 100;

/// Keeps a count that a file merely claims from filling memory with empty pages.
constexpr int MaxPages = 1 << 16;

} // namespace

/// The bytes that some pages come from.
class TDavadOvMIO::TSource {
public:
    /// Without `data`, the file is read when it is first needed.
    TSource(std::optional<QByteArray> data, TIOFileType type, const QString& fileName, const TLoadOptions& options)
        : FileName(fileName), FData(std::move(data)), FType(type), FOptions(options) {}

    const QString FileName;

    TPageFile& File() {
        if (!FData)
            FData = ReadFile(FileName);
        if (!FFile)
            FFile.emplace(AsBytes(*FData), FType, FOptions);
        return *FFile;
    }

private:
    std::optional<QByteArray> FData;
    TIOFileType FType;
    TLoadOptions FOptions;
    std::optional<TPageFile> FFile;
};

void TDavadOvMIO::AddPages(const QByteArray& data, TIOFileType type, const QString& fileName) {
    const auto source = std::make_shared<TSource>(data, type, fileName, *this);
    TIOParamsVals first;
    source->File().ReadParams(first);
    const int count = std::clamp(first.ImageCount, 1, MaxPages);
    const int start = InsertionIndex();
    FPages.insert(start, count, {source});
    for (int i = 0; i < count; ++i)
        FPages[start + i].IndexInSource = i;
    Changed();
}

bool TDavadOvMIO::LoadFromFile(const QString& fileName, bool checkUnknown) {
    if (IsInternetAddress(fileName))
        return LoadFromURL(fileName);
    const TIOFileType named = FileTypeOfExtension(ExtractFileExt(fileName));
    if (named != ioUnknown ? LoadFromFileFormat(fileName, named) : LoadFromMediaFile(fileName))
        return true;
    const TIOFileType found = checkUnknown ? DetectFileFormat(fileName, false) : ioUnknown;
    return found != ioUnknown && found != named && LoadFromFileFormat(fileName, found);
}

bool TDavadOvMIO::LoadFromFileFormat(const QString& fileName, TIOFileType type) {
    FLastFilename = fileName;
    return Perform([&](TProgressRec&) { AddPages(ReadFile(fileName), type, fileName); });
}

bool TDavadOvMIO::LoadFromFileAuto(const QString& fileName) {
    const TIOFileType found = DetectFileFormat(fileName, false);
    return found != ioUnknown ? LoadFromFileFormat(fileName, found) : LoadFromFile(fileName);
}

bool TDavadOvMIO::LoadFromURL(const QString& address) {
    return Perform([&](TProgressRec& progress) {
        const TDownload file = Download(address, progress);
        TIOFileType type = DetectImageFormat(AsBytes(file.Data));
        if (type == ioUnknown)
            type = FileTypeOfExtension(file.FormatHint);
        AddPages(file.Data, type != ioUnknown ? type : ioMPEG, QUrl(address).toString(QUrl::RemovePassword));
    });
}

void TDavadOvMIO::AppendUnread(const QString& fileName) {
    const TIOFileType type = FileTypeOfExtension(ExtractFileExt(fileName));
    FPages.append({.Source = std::make_shared<TSource>(std::nullopt, type, fileName, *this),
                   .Caption = QFileInfo(fileName).fileName()});
    Changed();
}

bool TDavadOvMIO::LoadFromFiles(const QString& fileNames, bool autoDetect, bool loadWhenViewed) {
    const QStringList parts = fileNames.split(u'|', Qt::SkipEmptyParts);
    bool loadedAll = true;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString fileName = parts[i].trimmed();
        const int first = InsertionIndex();
        if (loadWhenViewed && !autoDetect)
            AppendUnread(fileName);
        else if (autoDetect ? LoadFromFileAuto(fileName) : LoadFromFile(fileName))
            FPages[first].Caption = QFileInfo(fileName).fileName();
        else
            loadedAll = false;
        if (OnProgress)
            OnProgress(int(i * 100 / parts.size()));
    }
    return loadedAll;
}

bool TDavadOvMIO::LoadFromStreamFormat(TByteReader& stream, TIOFileType type) {
    return LoadFromBuffer(ToByteArray(stream.Rest()), type);
}

bool TDavadOvMIO::LoadFromBuffer(const QByteArray& data, TIOFileType type) {
    return Perform(
        [&](TProgressRec&) { AddPages(data, type != ioUnknown ? type : DetectImageFormat(AsBytes(data)), {}); });
}

TIOParamsVals TDavadOvMIO::BlankParams(const TPage& page) const {
    TIOParamsVals params;
    params.FileName = page.Source->FileName;
    params.ImageIndex = page.IndexInSource;
    params.IsNativePixelFormat = NativePixelFormat;
    params.EnableAdjustOrientation = AdjustOrientation;
    return params;
}

bool TDavadOvMIO::CopyToIEBitmap(int index, TIEBitmap& bitmap) {
    return Perform([&](TProgressRec& progress) { bitmap = DecodePage(index, progress); });
}

TIEBitmap TDavadOvMIO::DecodePage(int index, TProgressRec& progress) {
    if (!Contains(index))
        throw EError("There is no such page.");
    TPage& page = FPages[index];
    if (page.Bitmap)
        return *page.Bitmap;
    auto params = std::make_shared<TIOParamsVals>(BlankParams(page));
    TIEBitmap bitmap = page.Source->File().ReadPage(*params, progress);
    if (!page.Params)
        page.Params = params;
    else if (params->InputICCProfile.IsApplied())
        page.Params->InputICCProfile.SetApplied();
    return bitmap;
}

QList<int> TDavadOvMIO::ChosenImages(bool selectedOnly) const {
    QList<int> indices = selectedOnly ? MultiSelectedImages : QList<int>(ImageCount());
    if (!selectedOnly)
        std::iota(indices.begin(), indices.end(), 0);
    indices.removeIf([this](int index) { return !Contains(index); });
    return indices;
}

TIOParamsVals* TDavadOvMIO::GetParams(int index) {
    if (!Contains(index))
        return nullptr;
    TPage& page = FPages[index];
    if (!page.Params) {
        page.Params = std::make_shared<TIOParamsVals>(BlankParams(page));
        try {
            page.Source->File().ReadParams(*page.Params);
        } catch (const EError&) {
            // The damage is reported when the page's pixels are asked for.
        }
    }
    page.Params->ImageIndex = index;
    return page.Params.get();
}

void TDavadOvMIO::SetImageDelayTime(int index, int milliseconds) {
    if (TIOParamsVals* params = GetParams(index)) {
        FPages[index].DelayTime = milliseconds;
        params->GIF_DelayTime = milliseconds / 10;
    }
}

int TDavadOvMIO::ImageDelayTime(int index) {
    if (Contains(index) && FPages[index].DelayTime)
        return *FPages[index].DelayTime;
    for (int i = index; Contains(i) && FPages[i].Source == FPages[index].Source; --i) {
        const TIOParamsVals& params = *GetParams(i);
        if (params.ImageDelayTime() > 0)
            return params.ImageDelayTime();
        if (params.FileType != ioGIF)
            break;
    }
    return DefaultDelayTime;
}

void TDavadOvMIO::InsertImage(int index, TIEBitmap bitmap) {
    index = std::clamp(index, 0, ImageCount());
    auto params = std::make_shared<TIOParamsVals>();
    if (const TIOParamsVals* neighbour = GetParams(std::min(index, ImageCount() - 1)))
        params->AssignCompressionInfo(*neighbour);
    FPages.insert(index, {.Params = params});
    SetIEBitmap(index, std::move(bitmap));
}

void TDavadOvMIO::SetIEBitmap(int index, TIEBitmap bitmap) {
    TIOParamsVals* params = GetParams(index);
    if (!params)
        return;
    params->Width = bitmap.Width();
    params->Height = bitmap.Height();
    FPages[index].Bitmap = std::make_shared<TIEBitmap>(std::move(bitmap));
    Changed();
}

void TDavadOvMIO::DeleteImage(int index) {
    if (!Contains(index))
        return;
    FPages.removeAt(index);
    Changed();
}

void TDavadOvMIO::SwapImages(int first, int second) {
    if (!Contains(first) || !Contains(second))
        return;
    FPages.swapItemsAt(first, second);
    Changed();
}

void TDavadOvMIO::MoveImages(const QList<int>& indices, int destination) {
    std::vector<bool> isMoved(size_t(FPages.size()));
    QList<TPage> moved;
    for (const int index : indices) {
        if (Contains(index) && !isMoved[size_t(index)]) {
            isMoved[size_t(index)] = true;
            moved << FPages[index];
        }
    }
    QList<TPage> before;
    QList<TPage> after;
    for (int i = 0; i < ImageCount(); ++i)
        if (!isMoved[size_t(i)])
            (i < destination ? before : after) << FPages[i];
    FPages = before + moved + after;
    Changed();
}

void TDavadOvMIO::DuplicateCompressionInfo() {
    for (int i = 1; i < ImageCount(); ++i)
        GetParams(i)->AssignCompressionInfo(*GetParams(0));
}

void TDavadOvMIO::Changed() const {
    if (OnChange)
        OnChange();
}
