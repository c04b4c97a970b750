#pragma once

#include <QImage>
#include <QMarginsF>
#include <functional>
#include <memory>
#include <vector>

struct TChart;
struct TShapeDrawing;

enum class TPictureKind { Png, Jpeg, Emf, Wmf, Other };

/// A chart as a Word package keeps it: its part, the file of its relationships, and the parts that it refers to, such
/// as its workbook, each with its name and media type in the package. Saved as a package again, it is kept as it was.
struct TChartParts {
    struct TPart {
        QString Name;
        QByteArray ContentType;
        QByteArray Content;
    };
    TPart Chart;
    QByteArray Relationships;
    std::vector<TPart> Related;
};

/// An object of another program that a Word package embeds, such as an equation or a workbook, as the package keeps
/// it: the XML of its w:object, in which each relationship id stands as the placeholder `Placeholder` gives, and what
/// each of those relationships leads to: the object's data, its preview picture. Saved as a package again, it is kept
/// as it was.
struct TEmbeddedObject {
    struct TLink {
        QByteArray Type; ///< The relationship's whole type.
        /// The part that it leads to, with the file of its own relationships and the parts that they lead to, as a
        /// control's part has its data.
        TChartParts Parts;
        QString OutsideTarget; ///< Where it leads outside the package; then `Parts` is empty.
    };
    QByteArray Xml;
    std::vector<TLink> Links;

    /// What stands in `Xml` for the id of the relationship `Links[index]`; no XML holds it.
    static QByteArray Placeholder(size_t index) { return '\x01' + QByteArray::number(qulonglong(index)) + '\x01'; }
};

/// A picture of a document, kept as its file and decoded when it is first shown.
class TStoryPicture {
public:
    /// `crop` holds the fractions that are cut off at each side.
    explicit TStoryPicture(QByteArray data, QMarginsF crop = {});
    ~TStoryPicture();
    TStoryPicture(const TStoryPicture&) = delete;
    TStoryPicture& operator=(const TStoryPicture&) = delete;

    /// From a device-independent bitmap, which is a BMP file without its file header.
    static std::shared_ptr<const TStoryPicture> FromDib(const QByteArray& dib, QMarginsF crop = {});

    /// Shapes drawn by the document itself, which are painted as they are and written as the image they make.
    explicit TStoryPicture(std::shared_ptr<const TShapeDrawing> drawing);
    /// Null for a picture of a file.
    const TShapeDrawing* Drawing() const { return FDrawing.get(); }

    /// Stands in for a chart, and keeps its parts where it has them. A chart that could be read is drawn from the
    /// values that its part keeps, and written as the image it makes; else it is shown as a place held.
    static std::shared_ptr<const TStoryPicture> ChartPlaceholder(std::shared_ptr<const TChartParts> parts = {},
                                                                 std::shared_ptr<const TChart> drawn = {});
    bool IsChart() const { return FIsChart; }
    const TChartParts* ChartParts() const { return FChartParts.get(); }
    /// Null where the chart cannot be drawn.
    const TChart* DrawnChart() const { return FChart.get(); }

    const QByteArray& Data() const { return FData; }

    /// The same picture, as the preview of an embedded object.
    static std::shared_ptr<const TStoryPicture> WithObject(const TStoryPicture& preview,
                                                           std::shared_ptr<const TEmbeddedObject> object);
    /// Null for a picture that is no object's preview.
    const TEmbeddedObject* Object() const { return FObject.get(); }

    /// The same picture with only the top `fraction` of what it shows, which keeps the whole; null for a chart.
    static std::shared_ptr<const TStoryPicture> TopPart(const std::shared_ptr<const TStoryPicture>& whole,
                                                        double fraction);
    /// The picture with each channel's share c of full made (c - 0.5) * contrast + 0.5 + brightness, as a file washes
    /// out a watermark. The same picture where it cannot be decoded, or the change is none.
    static std::shared_ptr<const TStoryPicture> Adjusted(const std::shared_ptr<const TStoryPicture>& picture,
                                                         double contrast, double brightness);
    /// Of a top part: the whole picture, and the part of its height that is shown.
    const std::shared_ptr<const TStoryPicture>& Whole() const { return FWhole; }
    double ShownPart() const { return FShownPart; }
    TPictureKind Kind() const { return FKind; }
    bool IsMetafile() const { return FKind == TPictureKind::Emf || FKind == TPictureKind::Wmf; }

    /// Null when the picture cannot be decoded. A metafile is drawn at the size that is first asked for, or at its own.
    QImage Image(QSize drawingSize = {}) const;
    QSize PixelSize() const;

    /// The picture as it is shown, as PNG or JPEG; or, with `keepMetafile`, as the metafile that it is.
    std::unique_ptr<const TStoryPicture> ForWriting(bool keepMetafile) const;

    /// The usual extension of a picture for writing, which is its media subtype too.
    const char* Extension() const;

    /// A Windows metafile without the header that only a file of its own has.
    QByteArray BareData() const;

    /// Decodes the formats that Qt does not. Set by a layer that has more decoders.
    static inline std::function<QImage(const TStoryPicture&, QSize drawingSize)> FurtherDecoder;

private:
    QImage Decode(QSize drawingSize) const;

    QByteArray FData;
    QMarginsF FCrop;
    TPictureKind FKind;
    bool FIsChart = false;
    std::shared_ptr<const TChartParts> FChartParts;
    std::shared_ptr<const TChart> FChart;
    std::shared_ptr<const TEmbeddedObject> FObject;
    std::shared_ptr<const TShapeDrawing> FDrawing;
    std::shared_ptr<const TStoryPicture> FWhole;
    double FShownPart = 1;
};
