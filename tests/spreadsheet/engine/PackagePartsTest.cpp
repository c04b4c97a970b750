#include "spreadsheet/engine/PackageParts.h"
#include "tests/spreadsheet/engine/EngineTest.h"
#include "tests/spreadsheet/ooxml/support/PackageBuilder.h"

using PackageParts = TEngineTest;

TEST_F(PackageParts, AreGivenAsTreesWhileTheyAreUsed) {
    const QByteArray file =
        TPackageBuilder()
            .Link("", "book", "officeDocument", "book.xml")
            .Part("book.xml", "<workbook XMLNS><sheets><sheet name='A' r:id='one'/></sheets>"
                              "<pivotCaches><pivotCache cacheId='3' r:id='cache'/></pivotCaches></workbook>")
            .Link("book.xml", "one", "worksheet", "one.xml")
            .Part("one.xml", "<worksheet XMLNS/>")
            .Link("one.xml", "table", "pivotTable", "table.xml")
            .Part("table.xml", "<pivotTableDefinition cacheId='3'/>")
            .Link("book.xml", "cache", "pivotCacheDefinition", "cache.xml")
            .Part("cache.xml", "<pivotCacheDefinition><cacheSource><worksheetSource ref='A1'/></cacheSource>"
                               "</pivotCacheDefinition>")
            .Link("book.xml", "own", "customXml", "own.xml")
            .Part("own.xml", "<own/>")
            .Finish();
    Book.Manager().Filename = Folder.Write("book.xlsx", file);
    Book.Read();
    const TXc12Manager& model = Book.Manager();
    TXpgSimpleDOM core, cache;
    LoadDocPropsCore(core, model.FileData);
    EXPECT_EQ(core.Root.GetContent(u"coreProperties/created"), "2000-01-01T12:00:00Z");
    const TXLSSavedFileDataList& saved = model.FileData.SavedWorkbook;
    EXPECT_EQ(FindByType(saved, saved.at(0).Type_)->Target, "own.xml");

    LoadPart(cache, model.Workbook.PivotCaches.at(0).Part);
    SetSource(cache, "B2:C9", "A");
    const auto sources = cache.Root.FindAll(u"pivotCacheDefinition/cacheSource/worksheetSource");
    EXPECT_EQ(sources.at(0)->Attributes.FindValue(u"ref"), "B2:C9");
    Book.Add();
    Book.Delete(0);
    EXPECT_EQ(model.Workbook.PivotCaches.at(0).Part.Data.Size(), 0u);
}
