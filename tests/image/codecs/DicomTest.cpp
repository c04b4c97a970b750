#include "image/codecs/dicom/Dicom.h"
#include "base/ByteReader.h"
#include "tests/image/codecs/Pictures.h"

namespace {

class DicomFiles : public TCodecTest {
protected:
    /// Has DCMTK make "a.dcm" from a row of pixels and further lines of a dump.
    void Make(const char* photometric, int samples, int bits, const QString& pixels, const QString& more = {}) const {
        const qsizetype columns = (pixels.count(u'\\') + 1) / samples;
        const QString dump = QStringLiteral(
            "(0008,0016) UI =SecondaryCaptureImageStorage\n(0028,0002) US %1\n(0028,0004) CS [%2]\n"
            "(0028,0010) US 1\n(0028,0011) US %3\n(0028,0100) US %4\n(0028,0101) US %5\n%6\n(7fe0,0010) %7 %8\n");
        Write("dump", dump.arg(samples)
                          .arg(photometric)
                          .arg(columns)
                          .arg(bits > 8 ? 16 : 8)
                          .arg(bits)
                          .arg(more, bits > 8 ? "OW" : "OB", pixels)
                          .toLatin1());
        Shell("dump2dcm +te dump a.dcm");
    }

    TIEBitmap Shown(const QString& name = "a.dcm") const { return Load(name, Read(name)); }
};

/// Its samples span all levels, so stretching them changes nothing.
TIEBitmap FullRange(TIEPixelFormat format) {
    TIEBitmap bitmap = Photo();
    bitmap.SetPixels(0, 0, BlackRGB);
    bitmap.SetPixels(1, 0, WhiteRGB);
    return bitmap.Converted(format);
}

} // namespace

TEST_F(DicomFiles, AreWrittenForOtherProgramsInEveryTransferSyntax) {
    const std::tuple<TIEDicomCompression, const char*, int> syntaxes[] = {{iedcUncompressed_Implicit, "dcm2pnm", 0},
                                                                          {iedcUncompressed_BE, "dcm2pnm", 0},
                                                                          {iedcRLE, "dcm2pnm", 0},
                                                                          {iedcJPEG, "dcmj2pnm", 24}};
    const std::array bitmaps = {Photo(), Photo().Converted(ie8g), Photo().Converted(ie16g), Fax()};
    for (const auto& [compression, viewer, tolerance] : syntaxes) {
        QStringList names;
        for (const TIEBitmap& bitmap : bitmaps) {
            TIOParamsVals params;
            params.SetDICOM_Compression(compression);
            params.DICOM_JPEGQuality = 98;
            params.DICOM_Tags.SetTagString(0x28, 0x1053, "7");
            Write("a.dcm", Save("a.dcm", bitmap, params));
            names << Numbered(names.size(), ".pnm");
            const char* window = bitmap.BitCount() == 1 ? "+Wm" : "";
            EXPECT_EQ(Shell(QStringLiteral("%1 %2 a.dcm %3 2>&1").arg(viewer, window, names.back())), "");
        }
        const std::vector<TIEBitmap> seen = ReadEachIndependently(names);
        for (size_t i = 0; i < bitmaps.size(); ++i)
            EXPECT_TRUE(LooksLike(seen[i], bitmaps[i], tolerance + 1)) << int(compression) << ", " << i;
    }
}

TEST_F(DicomFiles, AreReadInEveryTransferSyntax) {
    for (const TIEPixelFormat format : {ie24RGB, ie8g, ie16g}) {
        const TIEBitmap first = FullRange(format);
        TIEBitmap blank = first;
        blank.Fill(0);
        TIOParamsVals params;
        TByteWriter out;
        DICOMSaveFrames(out, std::array<const TIEBitmap*, 2>{&blank, &first}, params, FProgress);
        Write("a.dcm", out.Data());
        params.ImageIndex = 5;
        for (const char* coder : {"dcmconv +ti -F", "dcmconv +tb", "dcmcrle", "dcmcjpeg +e1 +fs 1 -ot",
                                  "dcmcjpeg +el +sv 5 +fs 1", "dcmcjpeg +el +sv 7"}) {
            Shell(coder + QStringLiteral(" a.dcm b.dcm"));
            EXPECT_TRUE(LooksLike(Load("b.dcm", Read("b.dcm"), params), first)) << coder << ", " << first.BitCount();
            EXPECT_EQ(params.ImageCount, 2);
            const QByteArray cut = Read("b.dcm").chopped(200);
            TIOParamsVals cutParams = params;
            cutParams.IsIncomplete = false;
            // RLE stores colours one after another, so the cut takes only part of the last.
            if (coder == QLatin1String("dcmcrle") && format == ie24RGB) {
                EXPECT_EQ(Load("b.dcm", cut, cutParams).GetPixels(0, 20).b, 0);
            }
            EXPECT_TRUE(IsRefusedOrIncomplete("b.dcm", cut, cutParams) || cutParams.IsIncomplete) << coder;
        }
        params.SetDICOM_Compression(iedcJPEG2000);
        params.DICOM_J2000Rate = 1;
        const QByteArray wavelets = Save("b.dcm", first, params).replace("1.2.4.91", "1.2.4.90");
        EXPECT_TRUE(LooksLike(Load("b.dcm", wavelets), first));
    }
    Shell("dcmcjpls a.dcm b.dcm");
    EXPECT_THROW(Shown("b.dcm"), EFormatError);
}

TEST_F(DicomFiles, AreReadFromJpegOf12Bits) {
    Write("a.dcm", Save("a.dcm", Poster(200).Converted(ie16g)));
    Shell("dcmcjpeg +ee +bt +q 90 a.dcm b.dcm; dcmdjpeg b.dcm c.dcm");
    TIOParamsVals params;
    EXPECT_TRUE(LooksLike(Load("b.dcm", Read("b.dcm"), params), Shown("c.dcm"), 1));
    EXPECT_EQ(params.BitsPerSample, 12);
    const QByteArray file = Read("b.dcm");
    EXPECT_THROW(Load("b.dcm", QByteArray(file).replace(file.size() - 99, 2, "\xFF\xD9")), EFormatError);
}

TEST_F(DicomFiles, ShowTheirValuesRescaledWindowedAndStretched) {
    Make("MONOCHROME2", 1, 12, "0f9c\\0000\\f064\\012c", "(0028,0103) US 1");
    EXPECT_EQ(Levels(Shown()), (TLevels{{0, 64, 128, 255}}));
    Make("MONOCHROME1", 1, 16, "0000\\0032\\0064\\0096\\00c8",
         "(0028,1050) DS [100.5\\7]\n(0028,1051) DS [201]\n(0028,1052) DS [-100]\n(0028,1053) DS [2]");
    EXPECT_EQ(Levels(Shown()), (TLevels{{255, 255, 127, 0, 0}}));
    Make("MONOCHROME2", 1, 8, "4d\\4d");
    EXPECT_EQ(Levels(Shown()), (TLevels{{77, 77}}));
    Make("YBR_FULL", 3, 8, "4c\\55\\ff\\ff\\80\\80");
    EXPECT_TRUE(LooksLike(TIEBitmap(Shown(), {0, 0, 1, 1}), SolidImage(1, 1, PackRGB(255, 0, 0)), 2));
    Make("PALETTE COLOR", 1, 8, "00\\0b",
         "(0028,1101) US 2\\10\\16\n(0028,1201) OW 1100\\ffff\n(0028,1202) OW 0000\\0000\n(0028,1203) OW 0000\\0000");
    EXPECT_EQ(Levels(Shown()), (TLevels{{17, 255}}));
}

TEST_F(DicomFiles, KeepTheirDataSetThroughLoadingAndSaving) {
    Make("MONOCHROME2", 1, 8, "00\\ff",
         "(0010,0010) PN [Doe^Jo]\n(0018,9219) SS -3\n(0008,1140) SQ\n(fffe,e000) na\n(0008,1155) UI "
         "[1.2.3]\n(0028,0010) US 99\n(fffe,e00d)\n(fffe,e0dd)");
    for (const char* form : {"+te", "+ti -e", "+tb -e"}) {
        Shell(QStringLiteral("dcmconv %1 a.dcm b.dcm").arg(form));
        TIOParamsVals params;
        const TIEBitmap bitmap = Load("b.dcm", Read("b.dcm"), params);
        EXPECT_EQ(params.Height, 1);
        EXPECT_EQ(params.DICOM_Tags.GetTagString(0x18, 0x9219), "-3") << form;
        Write("c.dcm", Save("c.dcm", bitmap, params));
        const QString dump = "dcmdump +P 0010,0010 +P 0018,9219 +P 0008,1155 +P 0028,0010 +p ";
        EXPECT_EQ(Shell(dump + "c.dcm 2>&1"), Shell(dump + "a.dcm")) << form;
    }
}

TEST_F(DicomFiles, GiveTheElementsOfAMakersGroupTheTypeThatMakersDo) {
    Make("MONOCHROME2", 1, 8, "00\\ff", "(0019,0010) LO [GEMS_ACQU_01]\n(0019,102d) US 7\n(0019,1029) IS [12]");
    Shell("dcmconv +ti a.dcm b.dcm");
    TIOParamsVals params;
    Load("b.dcm", Read("b.dcm"), params);
    EXPECT_EQ(params.DICOM_Tags.GetTagString(0x19, 0x102D), "7");
    EXPECT_EQ(params.DICOM_Tags.GetTagString(0x19, 0x1029), "12");
    EXPECT_EQ(params.DICOM_Tags.GetTagDescription(0x19, 0x10), "Private Creator");
    TIEDicomTagSource source = dsStandard;
    EXPECT_EQ(TIEDicomTags::GetTagDescription(0x19, 0x102D, &source), "");
    EXPECT_EQ(source, dsProprietary);
}

TEST(DicomFile, RefusesEndlessNesting) {
    TByteWriter file;
    for (int depth = 0; depth < 100'000; ++depth)
        file.U16(8).U16(0x1140).U32(~0u).U16(0xFFFE).U16(0xE000).U32(~0u);
    EXPECT_THROW(Load("a.dcm", file.Data()), EFormatError);
}

TEST(DicomTags, AreOrderedTypedByTheDictionaryAndStreamed) {
    TIEDicomTags item;
    item.SetTagString(8, 0x1155, "1.2");
    TIEDicomTags tags;
    tags.SetTagNumeric(0x28, 0x106, -5);
    tags.AddTag({0x10, 0x10, dvPN, "One "});
    tags.AddTag({0x10, 0x10, dvPN, "Two "});
    tags.AddTag({8, 0x1140, dvSQ, {}, {item}});
    tags.SetTagString(0x10, 0x10, "Doe");
    EXPECT_THROW(tags.SetTagNumeric(0x28, 0x1050, 1), EError);
    EXPECT_THROW(tags.SetTagString(0x28, 0x10, "1"), EError);

    TByteWriter out;
    tags.SaveToStream(out);
    TIEDicomTags copy;
    TByteReader in(AsBytes(out.Data()));
    copy.LoadFromStream(in);
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.GetTagString(1), "Doe ");
    EXPECT_EQ(copy.GetTagDescription(1), "Patient's Name");
    EXPECT_EQ(copy.GetTagNumeric(2, 0), -5);
    int index = -1;
    EXPECT_EQ(copy.FindNestedTag(8, 0x1155, index)->GetTag(0)->Data, QByteArray("1.2\0", 4));
    EXPECT_EQ(TIEDicomTags::GetTagDescription(0x6002, 0x3000), "Overlay Data");
}
