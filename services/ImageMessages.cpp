#include "services/ImageMessages.h"

#include "services/LocalizedTexts.h"

#include <QRegularExpression>

namespace {

/// The library's wording, with a part that the text takes as %1, and the number of the text.
struct TMessage {
    const char* Pattern;
    int Id;
};

constexpr TMessage Messages[] = {
    {"The image is too large\\.", 870},
    {"The image data is damaged or cut off\\.", 871},
    {"This kind of (.+) image is not supported\\.", 872},
    {"The file has no such page\\.|There is no such page\\.", 873},
    {"The file is damaged: its data ends too early\\.", 874},
    {"The image file is empty\\.", 875},
    {"The image is not in a format that can be read\\.", 876},
    {"The image has no pixels\\.", 877},
    {"There is not enough memory for the image\\.", 878},
    {"The image is too large for the (.+) format\\.", 879},
    {"The file is not an? (.+) image\\.", 880},
    {"The file is not a Photoshop document\\.", 881},
    {"The file is not a Windows metafile\\.", 882},
    {"The metafile is damaged\\.", 883},
    {"The metafile is too complex\\.", 884},
    {"The compression of this TIFF image is not supported\\.", 885},
    {"The JPEG image is cut off\\.", 886},
    {"The JPEG 2000 data is damaged or not supported\\.", 887},
    {"The file is damaged, or too complex to be read\\.", 888},
    {"The drawing cannot be read: (.*)", 889},
    {"There is no image to save\\.", 890},
    {"The file is not an icon or a cursor\\.", 891},
    {"The document has no such layer\\.", 892},
    {"The frame of the animation cannot be read\\.", 893},
};

} // namespace

QString LocalizedImageMessage(const QString& message) {
    static const std::vector<std::pair<QRegularExpression, int>> patterns = [] {
        std::vector<std::pair<QRegularExpression, int>> compiled;
        for (const TMessage& entry : Messages)
            compiled.emplace_back(QRegularExpression(QRegularExpression::anchoredPattern(entry.Pattern)), entry.Id);
        return compiled;
    }();
    for (const auto& [pattern, id] : patterns) {
        const QRegularExpressionMatch match = pattern.match(message);
        if (!match.hasMatch())
            continue;
        const QString text = GetLocalizedString(id);
        if (text.isEmpty())
            return message;
        return match.lastCapturedIndex() >= 1 ? text.arg(match.captured(1)) : text;
    }
    return message;
}
