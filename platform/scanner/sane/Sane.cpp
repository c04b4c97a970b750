#include "base/Errors.h"
#include "base/Limits.h"
#include "base/Module.h"
#include "platform/scanner/Scanner.h"

#include <mutex>
#include <sane/sane.h>

namespace {

void Check(SANE_Status status) {
    if (status != SANE_STATUS_GOOD)
        throw EError(QStringLiteral("Scanner error: %1.").arg(sane_strstatus(status)));
}

/// The library serves one caller at a time.
class TLibrary {
public:
    TLibrary() { Check(sane_init(nullptr, nullptr)); }
    ~TLibrary() { sane_exit(); }

private:
    static inline std::recursive_mutex Mutex;
    std::lock_guard<std::recursive_mutex> FLock{Mutex};
};

/// Merges the red, green and blue passes of an older scanner.
void AddPass(TScannedPage& page, const QByteArray& pass, int channel) {
    const int sampleSize = std::max(page.Depth / 8, 1);
    page.Rows = page.Rows.leftJustified(pass.size() * page.Channels, '\0');
    for (qsizetype i = 0; i + sampleSize <= pass.size(); i += sampleSize)
        std::copy_n(pass.data() + i, sampleSize, page.Rows.data() + i * page.Channels + channel * sampleSize);
}

class TDevice {
public:
    explicit TDevice(const QString& id) { Check(sane_open(id.toUtf8().constData(), &FHandle)); }

    ~TDevice() {
        sane_cancel(FHandle);
        sane_close(FHandle);
    }

    void SetOption(const QByteArray& name, const QVariant& value) {
        const auto [index, option] = FindOption(name);
        if (!option)
            throw EError(QStringLiteral("The scanner has no option \"%1\".").arg(QString::fromUtf8(name)));
        QByteArray bytes = value.toString().toUtf8().left(option->size - 1).leftJustified(option->size, '\0');
        if (option->type != SANE_TYPE_STRING && option->size >= int(sizeof(SANE_Word)))
            qToUnaligned<SANE_Word>(option->type == SANE_TYPE_FIXED ? SANE_FIX(value.toDouble()) : value.toInt(),
                                    bytes.data());
        Check(sane_control_option(FHandle, index, SANE_ACTION_SET_VALUE, bytes.data(), nullptr));
    }

    bool UsesFeeder() const {
        const QString source = Option("source").toString().toLower();
        return source.contains(u"feeder") || source.contains(u"adf");
    }

    /// Nothing when the feeder is empty.
    std::optional<TScannedPage> ScanPage(const TPercentHandler& onProgress) {
        TScannedPage page{.Dpi = Option("resolution").toInt()};
        for (SANE_Parameters frame{}; !frame.last_frame;) {
            const SANE_Status status = sane_start(FHandle);
            if (status == SANE_STATUS_NO_DOCS)
                return {};
            Check(status);
            Check(sane_get_parameters(FHandle, &frame));
            const bool isPass = frame.format >= SANE_FRAME_RED;
            page.Channels = frame.format == SANE_FRAME_GRAY ? 1 : 3;
            page.Width = frame.pixels_per_line;
            page.Depth = frame.depth;
            page.RowLen = frame.bytes_per_line * (isPass ? page.Channels : 1);
            if (frame.format > SANE_FRAME_BLUE || page.RowLen <= 0 || (page.Depth == 1 && page.Channels > 1))
                Check(SANE_STATUS_UNSUPPORTED);
            const QByteArray bytes = ReadFrame(int64_t(frame.bytes_per_line) * frame.lines, onProgress);
            if (isPass)
                AddPass(page, bytes, frame.format - SANE_FRAME_RED);
            else
                page.Rows = bytes;
        }
        return page;
    }

private:
    std::pair<int, const SANE_Option_Descriptor*> FindOption(const QByteArray& name) const {
        for (int index = 1; const SANE_Option_Descriptor* option = sane_get_option_descriptor(FHandle, index); ++index)
            if (option->name && name == option->name && SANE_OPTION_IS_ACTIVE(option->cap))
                return {index, option};
        return {};
    }

    QVariant Option(const QByteArray& name) const {
        const auto [index, option] = FindOption(name);
        QByteArray bytes(option ? option->size + sizeof(SANE_Word) : 0, '\0');
        if (!option ||
            sane_control_option(FHandle, index, SANE_ACTION_GET_VALUE, bytes.data(), nullptr) != SANE_STATUS_GOOD)
            return {};
        if (option->type == SANE_TYPE_STRING)
            return QString::fromUtf8(bytes.constData());
        const auto word = qFromUnaligned<SANE_Word>(bytes.constData());
        return option->type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : word;
    }

    /// `expected` is negative for a hand scanner.
    QByteArray ReadFrame(int64_t expected, const TPercentHandler& onProgress) {
        QByteArray bytes;
        for (std::array<SANE_Byte, 1 << 15> piece; bytes.size() < Limits::MaxStreamedSize;) {
            SANE_Int size = 0;
            const SANE_Status status = sane_read(FHandle, piece.data(), piece.size(), &size);
            if (status == SANE_STATUS_EOF)
                return bytes;
            Check(status);
            bytes.append(reinterpret_cast<const char*>(piece.data()), size);
            if (onProgress)
                onProgress(expected > 0 ? int(bytes.size() * 100 / expected) : 0);
        }
        throw EError("The image is too large.");
    }

    TLibrary FLibrary;
    SANE_Handle FHandle = nullptr;
};

} // namespace

LX_EXPORT void ScannerList(QList<TScannerDevice>& devices) {
    const TLibrary library;
    const SANE_Device** found = nullptr;
    Check(sane_get_devices(&found, SANE_FALSE));
    for (; *found; ++found)
        devices.append({(*found)->name, QStringLiteral("%1 %2").arg((*found)->vendor, (*found)->model)});
}

LX_EXPORT void ScannerScan(const TScanRequest& request) {
    TDevice device(request.DeviceId);
    for (const auto& [name, value] : request.Options)
        device.SetOption(name, value);
    const bool usesFeeder = device.UsesFeeder();
    std::optional<TScannedPage> page = device.ScanPage(request.OnProgress);
    if (!page)
        Check(SANE_STATUS_NO_DOCS);
    do {
        request.OnPage(*page);
    } while (usesFeeder && (page = device.ScanPage(request.OnProgress)));
}

static_assert(std::is_same_v<decltype(ScannerList), TListScannersFunction>);
static_assert(std::is_same_v<decltype(ScannerScan), TScanFunction>);
