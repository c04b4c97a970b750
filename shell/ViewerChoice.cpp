#include "shell/ViewerChoice.h"

#include "base/Paths.h"
#include "image/io/FileFormats.h"
#include "services/LocalizedTexts.h"

#include <QFileInfo>

namespace {

QStringList Words(const char* text) {
    return QString::fromLatin1(text).split(u' ');
}

} // namespace

const QStringList SourceCodeExtensions =
    Words("a2l adb ads ahk as asm asp aspx au3 bas bat bpk bpr c cbl cfg cfm cgi clp cmake cmd conf config cpp cs "
          "csh css cxx dfm dpk dpr eba erl ex exw f f2k f90 f95 for h haml hpp hs inc inf ini iss iwb j jav java js "
          "json kix kx lhs log lua ml nsh nsi nsl ob2 pas php php2 php3 php4 php5 pl pm pod prg ps1 py r rb rbw rc "
          "sas scm sh sql ss st sty tcl tex v vb vhd vhdl xml xsd xsl xslt yaml yml");
const QStringList DocumentExtensions = Words("diz doc docm docx dot dotm dotx fb2 rtf txt wpd wps");
const QStringList AudioExtensions =
    Words("aac ac3 aif aifc aiff amr ape au caf caff dts flac gsm m4a m4b m4r mka mp2 mp3 mpa mpc ogg qcp ra snd wav "
          "wma");
const QStringList VideoExtensions =
    Words("3g2 3gp asf avi avm dat flv m2v m4v mkv mov mp4 mpeg mpg nsv ogm ogv rm rmvb tp ts vob webm wmv wtv");
const QStringList PdfExtensions = Words("pdf");
const QStringList ArchiveExtensions =
    Words("7z apk arj bz2 bzip2 cab cbr cbz cpio deb dmg gz gzip hfs jar lha lzh lzma rar rpm tar tar.bz2 tar.gz "
          "tar.lzma tar.xz tar.z taz tbz tbz2 tgz txz war wim xar xz z zip zipx");
const QStringList ImageExtensions =
    Words("bmp bw cin cur dcm dds dfont dib dicom dpx emf eps gif ico jbg jbig jng jp2 jpc jpeg jpg "
          "jpx miff mvg pbm pcd pcx pes pgm pict png ppm ps psb psd pwp rgb rgba sfw sgi sun svg svgz targa tga tif "
          "tiff ttf wbmp webp wmf xbm xcf xpm");
const QStringList CameraRawExtensions =
    Words("3fr arw bay cr2 crw dcr dng fff iiq kdc mos mrw nef nrw orf pef raf raw rw2 rwl sr2 srf srw x3f");
const QStringList SpreadsheetExtensions = Words("csv xls xlsm xlsx");
const QStringList WebPageExtensions = Words("htm html xhtml");
const QStringList IWorkExtensions = Words("key pages");
const QStringList EmailExtensions = Words("eml msg");

namespace {

// The first list that has an extension decides.
const std::pair<const QStringList&, TViewerKind> KindsByList[] = {
    {EmailExtensions, TViewerKind::Email},      {SourceCodeExtensions, TViewerKind::SourceCode},
    {DocumentExtensions, TViewerKind::Text},    {AudioExtensions, TViewerKind::AudioVideo},
    {VideoExtensions, TViewerKind::AudioVideo}, {PdfExtensions, TViewerKind::Pdf},
    {ArchiveExtensions, TViewerKind::Archive},  {ImageExtensions, TViewerKind::Image},
    {CameraRawExtensions, TViewerKind::Image},  {SpreadsheetExtensions, TViewerKind::Spreadsheet},
    {WebPageExtensions, TViewerKind::Web},      {IWorkExtensions, TViewerKind::IWork},
};

QString Patterns(const QStringList& extensions) {
    return "*." + extensions.join(u" *.");
}

QString Filter(int titleText, const QString& patterns) {
    return QStringLiteral("%1 (%2)").arg(GetLocalizedString(titleText), patterns);
}

/// The image list and every other extension that the image I/O reads and that no list claims, as the window opens
/// those as images too.
QStringList ImageFilterExtensions() {
    QStringList extensions = ImageExtensions;
    const QStringList read = SupportedExtensionsFilter(true, false).toLower().remove(QStringLiteral("*.")).split(u';');
    for (const QString& extension : read) {
        const bool isClaimed =
            std::ranges::any_of(KindsByList, [&](const auto& entry) { return entry.first.contains(extension); });
        if (!extension.isEmpty() && !isClaimed && !extensions.contains(extension) &&
            ChooseViewerKind("a." + extension) == TViewerKind::Image)
            extensions << extension;
    }
    return extensions;
}

} // namespace

TViewerKind ChooseViewerKind(const QString& filePath) {
    const QString extension = LowerFileExt(filePath).mid(1);
    if (extension.isEmpty())
        return TViewerKind::Default;
    if (extension == u"dat" && QFileInfo(filePath).fileName().contains(u"winmail", Qt::CaseInsensitive))
        return TViewerKind::Email;
    // More often a virtual hard disk than a hardware description.
    if (extension == u"vhd")
        return TViewerKind::Archive;
    for (const auto& [list, kind] : KindsByList) {
        if (list.contains(extension))
            return kind;
    }
    // The image I/O reads more than the list names, the formats of the modules that it loaded among them.
    if (IsKnownImageFile(filePath))
        return TViewerKind::Image;
    for (const auto& [list, kind] : KindsByList) {
        if (std::ranges::any_of(list, [&](const QString& entry) { return entry.startsWith(extension); }))
            return kind;
    }
    return TViewerKind::Default;
}

QStringList OpenDialogFilters() {
    const QString email = "Winmail.dat " + Patterns(EmailExtensions);
    const QStringList supported = PdfExtensions + DocumentExtensions + VideoExtensions + SpreadsheetExtensions +
                                  AudioExtensions + CameraRawExtensions + ImageFilterExtensions() + ArchiveExtensions +
                                  SourceCodeExtensions + WebPageExtensions;
    return {
        Filter(353, "*"),
        Filter(354, Patterns(supported) + u' ' + email),
        Filter(355, Patterns(PdfExtensions)),
        Filter(356, Patterns(DocumentExtensions + IWorkExtensions)),
        Filter(357, Patterns(SpreadsheetExtensions)),
        Filter(359, Patterns(VideoExtensions)),
        Filter(358, Patterns(AudioExtensions)),
        Filter(360, Patterns(CameraRawExtensions)),
        Filter(361, Patterns(ImageFilterExtensions())),
        Filter(362, Patterns(ArchiveExtensions)),
        Filter(363, email),
        Filter(364, Patterns(SourceCodeExtensions)),
        Filter(365, Patterns(WebPageExtensions)),
    };
}
