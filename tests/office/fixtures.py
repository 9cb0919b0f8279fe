"""Small Office packages for the tests of the Office writers, and ways to look into the results."""
import re
import zipfile

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'


def read(path, name):
    with zipfile.ZipFile(path) as z:
        return z.read(name).decode('utf-8')


def edit(path, changes):
    """Rewrites entries: `changes` maps an entry name to a function of its text, or to a new text."""
    with zipfile.ZipFile(path) as z:
        entries = [(info, z.read(info.filename)) for info in z.infolist()]
    names = [info.filename for info, _ in entries]
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for info, data in entries:
            change = changes.get(info.filename)
            if change is not None:
                data = (change(data.decode('utf-8')) if callable(change) else change).encode('utf-8')
            z.writestr(info, data)
        for name, text in changes.items():
            if name not in names:
                z.writestr(name, text)


def letter(path, paragraphs):
    """A Word document made by python-docx; each paragraph is a list of runs, a run a text or (text, 'b'|'i')."""
    import docx
    document = docx.Document()
    for runs in paragraphs:
        paragraph = document.add_paragraph()
        for run in runs:
            text, style = (run, '') if isinstance(run, str) else run
            added = paragraph.add_run(text)
            added.bold = 'b' in style or None
            added.italic = 'i' in style or None
    document.save(path)
    # python-docx's own template lacks an attribute that the schema requires.
    edit(path, {'word/settings.xml': lambda text: re.sub(r'<w:zoom(?![^>]*w:percent)', '<w:zoom w:percent="100"', text)})


def only_table_normal(path):
    """Leaves TableNormal the only table style, as some producers do."""
    def strip(styles):
        def keep(m):
            return m.group(0) if 'w:styleId="TableNormal"' in m.group(0) else ''
        return re.sub(r'<w:style w:type="table".*?</w:style>', keep, styles, flags=re.S)
    edit(path, {'word/styles.xml': strip})


def link_picture(path, marker, rels_name='word/_rels/document.xml.rels', extra=''):
    """Adds a picture relationship whose target names the marker, as a linked picture does."""
    rel = (f'<Relationship Id="rIdPic" Type="{REL}/image" Target="file:///C:/pictures/{marker}.png" '
           f'TargetMode="External"{extra}/>')
    edit(path, {rels_name: lambda text: text.replace('</Relationships>', rel + '</Relationships>')})


PPTX = {
    '[Content_Types].xml': '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/ppt/presentation.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"/>'
    '<Override PartName="/ppt/slides/slide1.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.presentationml.slide+xml"/>'
    '<Override PartName="/ppt/slides/slide2.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.presentationml.slide+xml"/>'
    '<Override PartName="/ppt/slideMasters/slideMaster1.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"/>'
    '<Override PartName="/ppt/slideLayouts/slideLayout1.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"/>'
    '<Override PartName="/ppt/theme/theme1.xml" ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/>'
    '</Types>',
    '_rels/.rels': '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    f'<Relationship Id="rId1" Type="{REL}/officeDocument" Target="ppt/presentation.xml"/></Relationships>',
    'ppt/presentation.xml': '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<p:presentation xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
    f'xmlns:r="{REL}" xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main">'
    '<p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst>'
    '<p:sldIdLst><p:sldId id="256" r:id="rId2"/><p:sldId id="257" r:id="rId3"/></p:sldIdLst>'
    '<p:sldSz cx="9144000" cy="6858000"/><p:notesSz cx="6858000" cy="9144000"/></p:presentation>',
    'ppt/_rels/presentation.xml.rels': '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    f'<Relationship Id="rId1" Type="{REL}/slideMaster" Target="slideMasters/slideMaster1.xml"/>'
    f'<Relationship Id="rId2" Type="{REL}/slide" Target="slides/slide1.xml"/>'
    f'<Relationship Id="rId3" Type="{REL}/slide" Target="slides/slide2.xml"/>'
    f'<Relationship Id="rId4" Type="{REL}/theme" Target="theme/theme1.xml"/></Relationships>',
    'ppt/slideMasters/slideMaster1.xml': '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<p:sldMaster xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
    f'xmlns:r="{REL}" xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main">'
    '<p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>'
    '</p:spTree></p:cSld><p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" '
    'accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/>'
    '<p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/></p:sldLayoutIdLst></p:sldMaster>',
    'ppt/slideMasters/_rels/slideMaster1.xml.rels': '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    f'<Relationship Id="rId1" Type="{REL}/slideLayout" Target="../slideLayouts/slideLayout1.xml"/>'
    f'<Relationship Id="rId2" Type="{REL}/theme" Target="../theme/theme1.xml"/></Relationships>',
    'ppt/slideLayouts/slideLayout1.xml': '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<p:sldLayout xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
    f'xmlns:r="{REL}" xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main">'
    '<p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>'
    '</p:spTree></p:cSld></p:sldLayout>',
    'ppt/slideLayouts/_rels/slideLayout1.xml.rels': '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    f'<Relationship Id="rId1" Type="{REL}/slideMaster" Target="../slideMasters/slideMaster1.xml"/>'
    '</Relationships>',
}


def theme():
    colors = ''.join(f'<a:{name}><a:srgbClr val="{value}"/></a:{name}>' for name, value in [
        ('dk1', '000000'), ('lt1', 'FFFFFF'), ('dk2', '1F497D'), ('lt2', 'EEECE1'), ('accent1', '4F81BD'),
        ('accent2', 'C0504D'), ('accent3', '9BBB59'), ('accent4', '8064A2'), ('accent5', '4BACC6'),
        ('accent6', 'F79646'), ('hlink', '0000FF'), ('folHlink', '800080')])
    fonts = '<a:latin typeface="Arial"/><a:ea typeface=""/><a:cs typeface=""/>'
    fill = '<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>'
    line = '<a:ln w="9525"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>'
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Plain">'
            f'<a:themeElements><a:clrScheme name="Plain">{colors}</a:clrScheme>'
            f'<a:fontScheme name="Plain"><a:majorFont>{fonts}</a:majorFont><a:minorFont>{fonts}</a:minorFont>'
            f'</a:fontScheme><a:fmtScheme name="Plain"><a:fillStyleLst>{fill * 3}</a:fillStyleLst>'
            f'<a:lnStyleLst>{line * 3}</a:lnStyleLst><a:effectStyleLst>'
            f'{"<a:effectStyle><a:effectLst/></a:effectStyle>" * 3}</a:effectStyleLst>'
            f'<a:bgFillStyleLst>{fill * 3}</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>')


def slide(texts):
    shapes = ''.join(
        f'<p:sp><p:nvSpPr><p:cNvPr id="{i + 2}" name="Text {i + 1}"/><p:cNvSpPr txBox="1"/><p:nvPr/></p:nvSpPr>'
        f'<p:spPr><a:xfrm><a:off x="457200" y="{457200 + i * 914400}"/><a:ext cx="8229600" cy="914400"/></a:xfrm>'
        '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></p:spPr><p:txBody><a:bodyPr/><a:lstStyle/>'
        f'<a:p><a:r><a:rPr lang="en-US" sz="2800"/><a:t>{text}</a:t></a:r></a:p></p:txBody></p:sp>'
        for i, text in enumerate(texts))
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<p:sld xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
            f'xmlns:r="{REL}" xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main">'
            '<p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>'
            f'<p:grpSpPr/>{shapes}</p:spTree></p:cSld></p:sld>')


def slide_rels(extra=''):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            f'<Relationship Id="rId1" Type="{REL}/slideLayout" Target="../slideLayouts/slideLayout1.xml"/>{extra}'
            '</Relationships>')


def presentation(path, first, second):
    """Two slides, each with one text box per text."""
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for name, text in PPTX.items():
            z.writestr(name, text)
        z.writestr('ppt/theme/theme1.xml', theme())
        for number, texts in ((1, first), (2, second)):
            z.writestr(f'ppt/slides/slide{number}.xml', slide(texts))
            z.writestr(f'ppt/slides/_rels/slide{number}.xml.rels', slide_rels())


def prefixed_chart(xml):
    """openpyxl writes charts in the default namespace; Office programs write them with the prefix c."""
    xml = re.sub(r'<(/?)([A-Za-z]\w*)(?=[\s/>])', r'<\1c:\2', xml)
    xml = xml.replace('<c:chartSpace xmlns=', '<c:chartSpace xmlns:c=')
    xml = xml.replace('<c:cat><c:numRef>', '<c:cat><c:strRef>').replace('</c:numRef></c:cat>', '</c:strRef></c:cat>')
    return '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n' + xml


def chart_book(path, kind, tags=('Sales',), prefixed=True, with_categories=True):
    """A workbook with one chart of the kind 'bar', 'line', 'pie' or 'scatter', one series per tag; unprefixed, the chart
    stays in the default namespace as openpyxl writes it."""
    import openpyxl
    from openpyxl.chart import BarChart, LineChart, PieChart, ScatterChart, Reference, Series
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.append(['Region'] + list(tags))
    for row, region in enumerate(['North', 'South', 'East', 'West']):
        sheet.append([region] + [row + column + 1 for column in range(len(tags))])
    chart = {'bar': BarChart, 'line': LineChart, 'pie': PieChart, 'scatter': ScatterChart}[kind]()
    if kind == 'scatter':
        chart.scatterStyle = 'lineMarker'
    categories = Reference(sheet, min_col=1, min_row=2, max_row=5)
    for column, tag in enumerate(tags):
        values = Reference(sheet, min_col=column + 2, min_row=2, max_row=5)
        if kind == 'scatter':
            xs = Reference(sheet, min_col=2, min_row=2, max_row=5)
            chart.series.append(Series(values, xs, title=f'[[OrskData {tag}]]'))
        else:
            chart.series.append(Series(values, title=f'[[OrskData {tag}]]'))
    if kind != 'scatter' and with_categories:
        chart.set_categories(categories)
    sheet.add_chart(chart, 'E2')
    book.save(path)
    if prefixed:
        edit(path, {'xl/charts/chart1.xml': prefixed_chart})


def tag_charts(source, target):
    """Copies a package with a tag "[[OrskData S<n>]]" as the name of every series of its charts; answers n."""
    count = 0

    def tag(match):
        nonlocal count
        count += 1
        series, name = match.group(0), f'[[OrskData S{count}]]'
        tx = re.search(r'<c:tx>.*?</c:tx>', series, re.S)
        if tx and '<c:v>' in tx.group(0):
            new = re.sub(r'<c:v>.*?</c:v>', f'<c:v>{name}</c:v>', tx.group(0), count=1, flags=re.S)
            return series[:tx.start()] + new + series[tx.end():]
        if tx:
            return series[:tx.start()] + f'<c:tx><c:v>{name}</c:v></c:tx>' + series[tx.end():]
        order = re.search(r'<c:order[^>]*/>', series)
        return series[:order.end()] + f'<c:tx><c:v>{name}</c:v></c:tx>' + series[order.end():]

    with zipfile.ZipFile(source) as z, zipfile.ZipFile(target, 'w', zipfile.ZIP_DEFLATED) as out:
        for info in z.infolist():
            data = z.read(info.filename)
            if re.fullmatch(r'(xl|ppt|word)/charts/chart[^/]*\.xml', info.filename):
                data = re.sub(r'<c:ser>.*?</c:ser>', tag, data.decode('utf-8'), flags=re.S).encode('utf-8')
            out.writestr(info, data)
    return count


def picture_letter(path, picture, marker):
    """A Word document with a picture whose relationship names `marker`, as a picture linked to a file does."""
    import docx
    document = docx.Document()
    document.add_paragraph('Photo:')
    document.add_picture(picture)
    document.save(path)
    edit(path, {
        'word/settings.xml': lambda text: re.sub(r'<w:zoom(?![^>]*w:percent)', '<w:zoom w:percent="100"', text),
        'word/_rels/document.xml.rels': lambda text: re.sub(
            r'Target="media/image1.png"', f'Target="file:///C:/pictures/{marker}.png" TargetMode="External"', text),
    })
    with zipfile.ZipFile(path) as z:
        entries = [(info, z.read(info.filename)) for info in z.infolist() if info.filename != 'word/media/image1.png']
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for info, data in entries:
            z.writestr(info, data)


def pictures(path):
    """The pictures of a Word document's body: (stored bytes or the link target) for each."""
    import docx
    document = docx.Document(path)
    found = []
    for blip in document.element.body.iter('{http://schemas.openxmlformats.org/drawingml/2006/main}blip'):
        rel = document.part.rels[blip.get(f'{{{REL}}}embed')]
        found.append(rel.target_ref if rel.is_external else rel.target_part.blob)
    return found


def series(path, chart='xl/charts/chart1.xml'):
    """Each series of a chart: its name, then each axis element with its kind and its points (idx, value)."""
    from lxml import etree
    c = '{http://schemas.openxmlformats.org/drawingml/2006/chart}'
    root = etree.fromstring(read(path, chart).encode('utf-8'))
    found = []
    for ser in root.iter(c + 'ser'):
        name = ''.join(ser.find(c + 'tx').itertext()) if ser.find(c + 'tx') is not None else None
        axes = {}
        for axis in ('cat', 'val', 'xVal', 'yVal', 'bubbleSize', 'plus', 'minus'):
            element = ser.find('.//' + c + axis)
            if element is None or not len(element):
                continue
            data = element[0]
            count = data.find('.//' + c + 'ptCount')
            points = [(int(pt.get('idx')), pt.find(c + 'v').text or '') for pt in data.iter(c + 'pt')]
            axes[axis] = (etree.QName(data).localname, count.get('val') if count is not None else None, points)
        found.append((name, axes))
    return found


def without_categories(path, which=(0,), chart='xl/charts/chart1.xml'):
    """Takes the categories (or x values) out of the chosen series, as charts made by programs often have none."""
    def strip(xml):
        count = -1

        def one(match):
            nonlocal count
            count += 1
            if count not in which:
                return match.group(0)
            return re.sub(r'<c:(cat|xVal)>.*?</c:\1>', '', match.group(0), flags=re.S)
        return re.sub(r'<c:ser>.*?</c:ser>', one, xml, flags=re.S)
    edit(path, {chart: strip})


def series_children(path, chart='xl/charts/chart1.xml'):
    """The names of the child elements of each series, in their order."""
    from lxml import etree
    c = '{http://schemas.openxmlformats.org/drawingml/2006/chart}'
    root = etree.fromstring(read(path, chart).encode('utf-8'))
    return [' '.join(etree.QName(child).localname for child in ser) for ser in root.iter(c + 'ser')]


def mark_text(source, target, markers):
    """Copies a Word or PowerPoint package with each marker put at the end of a text element of its own, in the
    main document or the first slide that has enough of them; answers whether there were enough."""
    element = 'w:t' if source.endswith('.docx') else 'a:t'
    with zipfile.ZipFile(source) as z:
        names = z.namelist()
        parts = ['word/document.xml'] if element == 'w:t' else sorted(
            (n for n in names if re.fullmatch(r'ppt/slides/slide\d+\.xml', n)), key=lambda n: int(re.sub(r'\D', '', n)))
        chosen = None
        for name in parts:
            if name in names and len(re.findall(rf'<{element}(?:\s[^>]*)?>[^<]*</{element}>', read(source, name))) >= len(markers):
                chosen = name
                break
    if chosen is None:
        return False
    pending = list(markers)

    def put(match):
        if not pending:
            return match.group(0)
        return match.group(1) + match.group(2) + pending.pop(0) + f'</{element}>'
    edit_copy(source, target, {chosen: lambda text: re.sub(rf'(<{element}(?:\s[^>]*)?>)([^<]*)</{element}>', put, text)})
    return chosen


def mark_picture(source, target, marker):
    """Copies a Word document or a presentation with the first picture relationship of its main part (of the first
    slide that has one) naming the marker; answers the entry of the stored picture, or nothing."""
    with zipfile.ZipFile(source) as z:
        names = sorted(z.namelist(), key=lambda n: (len(n), n))
    candidates = ['word/_rels/document.xml.rels'] if source.endswith('.docx') else [
        n for n in names if re.fullmatch(r'ppt/slides/_rels/slide\d+\.xml\.rels', n)]
    rels = next((n for n in candidates if n in names and re.search(r'relationships/image"', read(source, n))), None)
    if rels is None:
        return ''
    done = []

    def name(match):
        if done:
            return match.group(0)
        done.append(1)
        return match.group(0).replace('Target="', f'Target="{marker}_')
    edit_copy(source, target, {rels: lambda text: re.sub(r'<Relationship [^>]*relationships/image"[^>]*>', name, text)})
    return ('word' if source.endswith('.docx') else 'ppt') + '/media/__Orsk_img1.png'


def edit_copy(source, target, changes):
    import shutil
    shutil.copyfile(source, target)
    edit(target, changes)


def chart_parts(path):
    with zipfile.ZipFile(path) as z:
        return [n for n in z.namelist() if re.fullmatch(r'(xl|ppt|word)/charts/chart[^/]*\.xml', n)]


def word_text(path):
    """Every paragraph of a Word document's main part, at any depth, then every table with its rows."""
    import docx
    from docx.table import Table
    w = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
    document = docx.Document(path)
    lines = []
    for paragraph in document.element.body.iter(w + 'p'):
        parts = []
        for node in paragraph.iter(w + 't', w + 'br', w + 'tab'):
            if next(node.iterancestors(w + 'p')) is not paragraph:
                continue
            parts.append(node.text or '' if node.tag == w + 't' else '\n' if node.tag == w + 'br' else '\t')
        lines.append(''.join(parts))
    for element in document.element.body.iter(w + 'tbl'):
        lines.append('table:')
        for row in Table(element, document).rows:
            lines.append('|'.join(cell.text for cell in row.cells))
    return '\n'.join(lines) + '\n'


def damage_entry(path, name, how):
    """Damages one entry of a package in place: 'encrypted' marks it so, 'checksum' gives it a wrong CRC."""
    import struct
    data = bytearray(open(path, 'rb').read())
    with zipfile.ZipFile(path) as z:
        info = z.getinfo(name)
    local = info.header_offset
    central = next(i for i in range(len(data)) if data.startswith(b'PK\x01\x02', i) and
                   struct.unpack_from('<I', data, i + 42)[0] == local)
    if how == 'encrypted':
        for flags in (local + 6, central + 8):
            data[flags] |= 1
    else:
        for crc in (local + 14, central + 16):
            data[crc] ^= 0xFF
    open(path, 'wb').write(bytes(data))


def relationships_of(part):
    folder, _, file = part.rpartition('/')
    return f'{folder}/_rels/{file}.rels' if folder else f'_rels/{file}.rels'


def rewrite_package(path, rename, change=lambda name, data: data):
    """Rewrites a package entry by entry: `rename` maps a name to the one it is stored under, `change` the bytes."""
    with zipfile.ZipFile(path) as z:
        entries = [(info.filename, z.read(info.filename)) for info in z.infolist()]
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            z.writestr(rename.get(name, name), change(name, data))


def move_part(path, old, new):
    """Stores a part and its relationships under another name, and makes the package name it there, as Word does
    with word/document2.xml."""
    moves = {old: new, relationships_of(old): relationships_of(new)}

    def rename_references(name, data):
        if name not in ('[Content_Types].xml', '_rels/.rels'):
            return data
        text = data.decode('utf-8')
        for before, after in moves.items():
            text = text.replace(f'"/{before}"', f'"/{after}"').replace(f'"{before}"', f'"{after}"')
        return text.encode('utf-8')
    rewrite_package(path, moves, rename_references)


def rename_entries(path, renames):
    """Stores entries under other names and changes nothing that refers to them, as part names compare without case."""
    rewrite_package(path, renames)


def to_utf16(path, names):
    """Stores the parts of these names in UTF-16 big-endian without a byte-order mark."""
    def convert(name, data):
        if name not in names:
            return data
        return re.sub('encoding="UTF-8"', 'encoding="UTF-16"', data.decode('utf-8'), flags=re.I).encode('utf-16-be')
    rewrite_package(path, {}, convert)
