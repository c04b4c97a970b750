#include "tests/application/Samples.h"

#include "tests/frames/av/Clips.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>

TSamples::TSamples() {
    const QByteArray text = QByteArray("The tide came in at noon.\n").repeated(200);
    Write("txt", text);
    Write("unknown", text);
    Write("rtf", "{\\rtf1 {\\b Tides}\\par " + text + "}");
    Write("html", "<h1>Tides</h1>" + text);
    Write("cpp", QByteArray("int Tide() { return 12; } // noon\n").repeated(50));
    Write("csv", QByteArray("Brest,12,6.5\n").repeated(50));
    Write("svg", "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'><circle r='20'/></svg>");
    Write("eml", "Subject: Tides\nContent-Type: multipart/mixed; boundary=b\n\n--b\n\n" + text +
                     "--b\nContent-Disposition: attachment; filename=table.txt\n\n" + text + "--b--\n");
    MakePicture();
    MakePdf();
    MakeClip(Path("mkv"), "1");
    RunProgram("7z", {"a", Path("zip"), Path("txt")});
    RunProgram("7z", {"a", Path("tar"), Path("txt")});
    RunProgram("7z", {"a", Path("tar.gz"), Path("tar")});
}

void TSamples::Write(const QString& extension, const QByteArray& content) const {
    FFolder.Write("sample." + extension, content);
}

void TSamples::MakePicture() const {
    QImage picture(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 5, x * y));
    }
    picture.save(Path("png"));
    picture.save(Path("xpm"));
}

void TSamples::MakePdf() const {
    QPdfWriter pdf(Path("pdf"));
    pdf.setPageSize(QPageSize(QPageSize::A7));
    QPainter(&pdf).drawText(QRect(0, 0, pdf.width(), pdf.height()), Qt::TextWordWrap,
                            QStringLiteral("The tide came in at noon. ").repeated(10));
}
