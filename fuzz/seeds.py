"""Takes first inputs for the fuzzing targets out of real files, in the form that each target reads."""
import html
import io
import re
import struct
import zipfile

import olefile

WHOLE_FILES = {
    "tiff": "tif tiff", "gif": "gif", "jpeg": "jpg jpeg", "png": "png", "bmp": "bmp dib ico cur",
    "plain_images": "pcx dcx tga pbm pgm ppm wbmp", "psd": "psd psb", "dicom": "dcm", "eml": "eml", "tnef": "dat",
    "rtf": "rtf", "wordperfect": "wpd", "fictionbook": "fb2", "csv": "csv", "xml": "fb2 svg",
    "wmf": "wmf", "emf": "emf", "zip": "zip zipx jar apk cbz docx", "compound": "doc msg wps",
}
XLSX_PARTS = {"xlsx_sheet": r"xl/worksheets/\w+\.xml", "xlsx_styles": r"xl/styles\.xml",
              "xlsx_drawing": r"xl/drawings/\w+\.xml", "xlsx_chart": r"xl/charts/chart\d+\.xml",
              "xml": r"xl/sharedStrings\.xml"}
PARTS_NEVER_PARSED = re.compile(r"media/|embeddings/|thumbnail|printerSettings|customXml|ObjectPool|CompObj")
BIFF_FORMULA = 6
JPEG_START_OF_SCAN = b"\xff\xda"


def bundle(parts):
    """The form that fuzz/support/Bundles.h describes."""
    return b"".join(b"\n@@part %s\n%s" % (path.encode(), content)
                    for path, content in parts.items() if not PARTS_NEVER_PARSED.search(path))


def zip_parts(data):
    archive = zipfile.ZipFile(io.BytesIO(data))
    return {entry.filename: archive.read(entry) for entry in archive.infolist() if entry.file_size < 1 << 20}


def compound_parts(data):
    storage = olefile.OleFileIO(io.BytesIO(data))
    return {"/".join(path): storage.openstream(path).read() for path in storage.listdir()}


def unescaped(pattern, xml):
    return [html.unescape(text) for text in re.findall(pattern, xml.decode(errors="replace"))]


def from_xlsx(data):
    parts = zip_parts(data)
    yield "xlsx", bundle(parts)
    for path, content in parts.items():
        yield from ((target, content) for target, pattern in XLSX_PARTS.items() if re.fullmatch(pattern, path))
        by_function = {text.partition("(")[0][:20]: text for text in unescaped(r"<f\b[^>/]*>([^<]+)", content)[:2000]}
        yield from (("formula_text", text.encode()) for text in by_function.values() if "(" in text)
        for mask in unescaped(r'formatCode="([^"]+)"', content):
            yield "mask", struct.pack("<d", 1234.5) + mask.encode()


def from_docx(data):
    parts = zip_parts(data)
    yield "docx", bundle(parts)
    yield from (("wmf", content) for path, content in parts.items() if path.endswith(".wmf"))
    yield from (("emf", content) for path, content in parts.items() if path.endswith(".emf"))


def from_xls(data):
    if data.startswith(olefile.MAGIC):
        parts = {path.lower(): content for path, content in compound_parts(data).items()}
        data = parts.get("workbook") or parts["book"]
    yield "xls", data
    position, by_shape = 0, {}
    while position + 4 <= len(data):
        kind, size = struct.unpack_from("<HH", data, position)
        position += 4 + size
        if kind == BIFF_FORMULA:
            tokens = data[position - size + 20:position]
            by_shape[len(tokens), tokens[-2:]] = tokens
    yield from (("formula_tokens", tokens) for tokens in list(by_shape.values())[:100])


def from_msg(data):
    parts = compound_parts(data)
    yield "msg", bundle(parts)
    yield from (("compressed_rtf", content) for path, content in parts.items() if path.endswith("10090102"))


TAKERS = {
    "xlsx": from_xlsx, "xlsm": from_xlsx, "xls": from_xls, "msg": from_msg, "docx": from_docx,
    "doc": lambda data: [("doc", bundle(compound_parts(data)))],
    "jpg": lambda data: [("metadata", data[:data.rfind(JPEG_START_OF_SCAN)])],
    "tif": lambda data: [("metadata", data)],
}


def seeds_of(path):
    """Yields (target, input) for one file."""
    extension = path.suffix[1:].lower()
    data = path.read_bytes()
    yield from ((target, data) for target, extensions in WHOLE_FILES.items() if extension in extensions.split())
    try:
        yield from TAKERS.get(extension, lambda data: [])(data)
    except Exception:  # Many of the files are damaged on purpose, each in its own way.
        return
